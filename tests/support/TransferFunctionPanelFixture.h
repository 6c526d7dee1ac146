#pragma once

#include "support/ComponentSearch.h"
#include "support/DefaultTheme.h"
#include "support/FakeClock.h"
#include "support/MouseDriver.h"
#include "support/PresetProcessorFixture.h"
#include "ui/curve_editor/TransferFunctionPanel.h"

#include <memory>
#include <stdexcept>
#include <vector>

namespace test_support
{
// The transfer-function panel over a real processor in a home of its own, fed by the running
// transfer function as the editor feeds it: on every display dispatch the display gets the live
// curve, the panel the selected lane's preview, and the display the anchor markers while the
// spline tool is active.
class TransferFunctionPanelTest : public DefaultThemeTest
{
protected:
    void SetUp() override
    {
        DefaultThemeTest::SetUp();
        panel = std::make_unique<transfer_function_editor::TransferFunctionPanel> (controller(), clock);
        panel->setSize (900, 600);
        fixture.processor.getTransferFunction().setVisualizerCallback ([this] { updateDisplay(); });
        updateDisplay();
    }

    void TearDown() override
    {
        fixture.processor.getTransferFunction().setVisualizerCallback (nullptr);
        panel.reset();
        DefaultThemeTest::TearDown();
    }

    void updateDisplay()
    {
        if (panel == nullptr)
            return;
        auto& engine = fixture.processor.getTransferFunction();
        auto* display = panel->getVisualizer();
        display->setLiveCurveSource (engine.getDisplayTable(), engine.getDisplayVersion(), 16384);
        display->requestPaint();
        std::vector<juce::Point<double>> preview;
        if (controller().selectedLaneIndex() >= 0 && engine.getLanePreview() != nullptr)
            for (int i = 0; i < 1024; ++i)
                preview.push_back ({ 2.0 * i / 1023.0 - 1.0, engine.getLanePreview()[i] });
        panel->setLanePreviewCurve (preview);
        auto* coordinator = panel->getToolCoordinator();
        if (coordinator->getActiveTool() == transfer_function_editor::EditingTool::Spline)
            display->setAnchorMarkers (coordinator->collectAnchorMarkers());
    }

    transfer_function_editor::Controllers::CurveEditorController& controller()
    {
        return fixture.processor.getController();
    }
    juce::UndoManager& undo() { return fixture.undoManager(); }
    juce::StringArray undoSteps() { return undo().getUndoDescriptions(); }

    // One of the panel's buttons, found by its component name as a user finds it by its place.
    ui_core::IconButton& button (const juce::String& name)
    {
        auto* found = findDescendant<ui_core::IconButton> (*panel, name);
        if (found == nullptr)
            throw std::runtime_error (("no button " + name).toStdString());
        return *found;
    }

    // Runs the section animation to its end through the timer's own steps; returns how many ran.
    int finishAnimation()
    {
        int steps = 0;
        while (panel->isAnimating() && steps < 100)
        {
            stepAnimation();
            ++steps;
        }
        return steps;
    }

    // One tick of the 16 ms animation timer, called as the timer would.
    void stepAnimation() { static_cast<juce::Timer&> (*panel).timerCallback(); }

    // A click on one of the panel's components where the user sees it.
    void click (juce::Component& target)
    {
        MouseDriver (*panel).click (
            panel->getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat());
    }

    // A drag of the resize handle by dy pixels, from press to release.
    void dragHandle (int dy)
    {
        auto* handle = resizeHandle();
        const auto from = panel->getLocalPoint (handle, handle->getLocalBounds().getCentre()).toFloat();
        MouseDriver mouse (*panel);
        mouse.press (from);
        mouse.drag (from + juce::Point<float> (0.0f, (float) dy));
        mouse.release (from + juce::Point<float> (0.0f, (float) dy));
    }

    transfer_function_editor::ResizeHandle* resizeHandle()
    {
        for (auto* child : panel->getChildren())
            if (auto* handle = dynamic_cast<transfer_function_editor::ResizeHandle*> (child))
                return handle;
        throw std::runtime_error ("no resize handle");
    }

    PresetProcessorFixture fixture;
    // Paces the spline tool's drag steps; moved by hand.
    FakeClock clock;
    std::unique_ptr<transfer_function_editor::TransferFunctionPanel> panel;
};
} // namespace test_support
