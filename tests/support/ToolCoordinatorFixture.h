#pragma once

#include "support/DefaultTheme.h"
#include "support/FakeClock.h"
#include "support/MouseDriver.h"
#include "support/PresetProcessorFixture.h"
#include "ui/curve_editor/ToolCoordinator.h"
#include "ui/curve_editor/WaveformVisualizer.h"
#include "ui/kit/Styles.h"

#include <memory>

namespace test_support
{
// A real processor's controller, the curve display over its display curve and the view's tool
// coordinator registered in the controller, as the transfer-function panel wires them: every display
// mouse event but a right-button press goes to the coordinator.
class ToolCoordinatorTest : public DefaultThemeTest
{
protected:
    void SetUp() override
    {
        DefaultThemeTest::SetUp();
        auto style = ui_core::styles::visualizer();
        style.glowEnabled = false;
        display.setStyle (style);
        display.setSize (400, 200);
        auto& engine = fixture.processor.getTransferFunction();
        display.setLiveCurveSource (engine.getDisplayTable(), engine.getDisplayVersion(), 16384);
        coordinator =
            std::make_unique<transfer_function_editor::ToolCoordinator> (&controller(), &display, clock);
        controller().setToolCoordinator (coordinator.get());
        display.onMouseEvent = [this] (const juce::MouseEvent& e, const juce::String& name)
        {
            if (name == "mouseDown" && e.mods.isRightButtonDown())
                return; // the panel opens its context menu instead
            coordinator->handleVisualizerMouseEvent (e, name);
        };
    }

    void TearDown() override
    {
        controller().setToolCoordinator (nullptr);
        coordinator.reset();
        DefaultThemeTest::TearDown();
    }

    transfer_function_editor::Controllers::CurveEditorController& controller()
    {
        return fixture.processor.getController();
    }
    dsp_core::LaneMixer& lanes() { return fixture.lanes(); }
    juce::UndoManager& undo() { return fixture.undoManager(); }

    // Selects the lane and makes the Paint tool active, as a user picking a lane and then Paint does.
    void paintOnLane (int lane)
    {
        controller().setSelectedLane (lane);
        coordinator->setActiveTool (transfer_function_editor::EditingTool::Paint);
    }

    // A point on the plot, x and y as fractions of its width and height from the top left.
    juce::Point<float> onPlot (float fx, float fy) const
    {
        const auto plot = display.getPlotBounds();
        return { plot.getX() + fx * plot.getWidth(), plot.getY() + fy * plot.getHeight() };
    }

    juce::StringArray undoSteps() { return undo().getUndoDescriptions(); }

    PresetProcessorFixture fixture;
    // Paces the spline tool's drag steps; moved by hand.
    FakeClock clock;
    ui_core::WaveformVisualizer display;
    std::unique_ptr<transfer_function_editor::ToolCoordinator> coordinator;
    MouseDriver mouse { display };
};

// A display mouse event at an integer pixel position, as the display reports it.
inline juce::MouseEvent displayEvent (juce::Component& display, int x, int y,
                                      juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    const juce::Point<float> at ((float) x, (float) y);
    return juce::MouseEvent (
        juce::Desktop::getInstance().getMainMouseSource(), at, mods, juce::MouseInputSource::defaultPressure,
        juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
        juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &display, &display,
        juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1, false);
}
} // namespace test_support
