#include "support/ComponentImages.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/ToolCoordinatorFixture.h"
#include "ui/curve_editor/EquationTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// The equation tool over a real processor's controller: Return applies the box as one undo step,
// a rejected expression covers the window with one overlay until it is clicked away.
using test_support::ToolCoordinatorTest;
using transfer_function_editor::EditingTool;
using transfer_function_editor::EquationTool;

namespace
{
class EquationToolTest : public ToolCoordinatorTest
{
protected:
    void SetUp() override
    {
        ToolCoordinatorTest::SetUp();
        window.setSize (600, 300);
        // Where the panel's tool row puts it: somewhere inside the editor window.
        window.addAndMakeVisible (tool());
        tool().setBounds (20, 20, 300, 28);
    }

    void TearDown() override
    {
        window.removeAllChildren();
        ToolCoordinatorTest::TearDown();
    }

    EquationTool& tool() { return *coordinator->getEquationTool(); }
    ui_core::TextEditor& box() { return tool().getExpressionBox(); }

    void editLane (int lane)
    {
        controller().setSelectedLane (lane);
        coordinator->setActiveTool (EditingTool::Equation);
    }

    // The user's text, then Return.
    void enter (const juce::String& text)
    {
        box().setText (text, false);
        box().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    }

    int overlaysOnWindow() const
    {
        int count = 0;
        for (auto* child : window.getChildren())
            count += dynamic_cast<ui_core::ErrorOverlayPanel*> (child) != nullptr ? 1 : 0;
        return count;
    }

    double peak (int lane)
    {
        const auto& table = lanes().lanes[(size_t) lane].table;
        double largest = 0.0;
        for (const double v : table)
            largest = std::max (largest, std::abs (v));
        return largest;
    }

    juce::Component window;
};
} // namespace

TEST_F (EquationToolTest, StartsWithTheToggleOnAndADefaultExpressionInAnEmptyBox)
{
    EXPECT_TRUE (tool().getNormaliseToggle().getToggleState());
    EXPECT_EQ (tool().getNormaliseToggle().getTooltip(), "Normalize equation output to [-1, 1]");
    EXPECT_EQ (box().getTextToShowWhenEmpty(), "Enter f(x) or f(n)");

    editLane (1);
    EXPECT_EQ (box().getText(), "tanh(2x)");
    EXPECT_TRUE (box().isEnabled());

    // A lane without an equation keeps what the box holds from the lane before.
    box().setText ("sin(x)", false);
    controller().setSelectedLane (2);
    coordinator->setActiveTool (EditingTool::Equation);
    EXPECT_EQ (box().getText(), "sin(x)");
}

TEST_F (EquationToolTest, LaysOutTheBoxAndTheToggleWithMargins)
{
    tool().setSize (300, 28);
    EXPECT_EQ (box().getBounds(), juce::Rectangle<int> (4, 0, 240, 28));
    EXPECT_EQ (tool().getNormaliseToggle().getBounds(), juce::Rectangle<int> (248, 0, 48, 28));

    // Narrower than the toggle and its margins: nothing gets a negative size.
    tool().setSize (30, 28);
    EXPECT_EQ (box().getWidth(), 0);
    EXPECT_EQ (tool().getNormaliseToggle().getBounds(), juce::Rectangle<int> (4, 0, 22, 28));
}

TEST_F (EquationToolTest, ReturnAppliesTheExpressionAsOneStepAndUndoBringsBackTheText)
{
    editLane (1);
    const auto steps = undoSteps().size();

    enter ("0.5*x");
    ASSERT_EQ (undoSteps().size(), steps + 1);
    EXPECT_EQ (undo().getUndoDescription(), "Apply Unified Expression");
    EXPECT_EQ (lanes().lanes[1].contentType, dsp_core::LaneMixer::ContentType::Equation);
    EXPECT_NEAR (peak (1), 1.0, 1e-9); // normalised: the toggle starts on

    enter ("x^3");
    EXPECT_EQ (undoSteps().size(), steps + 2);
    controller().undo();
    EXPECT_EQ (box().getText(), "0.5*x");
    EXPECT_NEAR (peak (1), 1.0, 1e-9);
    EXPECT_EQ (tool().getErrorOverlay(), nullptr);
}

TEST_F (EquationToolTest, WithTheToggleOffTheCurveIsNotNormalised)
{
    editLane (1);
    tool().getNormaliseToggle().setToggleState (false, juce::sendNotificationSync);
    enter ("0.5*x");
    EXPECT_NEAR (peak (1), 0.5, 1e-6);
}

TEST_F (EquationToolTest, TheControllersTextReachesTheBoxOnlyWhileTheToolIsActive)
{
    editLane (1);
    controller().equationTextChanged.emit ({ "cos(x)" });
    EXPECT_EQ (box().getText(), "cos(x)");
    controller().equationTextChanged.emit ({ "" }); // a lane without one keeps the box
    EXPECT_EQ (box().getText(), "cos(x)");

    coordinator->setActiveTool (EditingTool::Paint);
    EXPECT_FALSE (box().isEnabled());
    controller().equationTextChanged.emit ({ "x" });
    EXPECT_EQ (box().getText(), "cos(x)");
}

TEST_F (EquationToolTest, AFailureCoversTheWindowWithOneOverlayUntilItIsClicked)
{
    editLane (1);
    const auto before = lanes().lanes[1].table;
    const auto steps = undoSteps().size();

    enter ("");
    auto* overlay = tool().getErrorOverlay();
    ASSERT_NE (overlay, nullptr);
    EXPECT_EQ (overlay->getParentComponent(), &window);
    EXPECT_EQ (overlay->getBounds(), window.getLocalBounds());
    EXPECT_TRUE (overlay->isAlwaysOnTop());
    EXPECT_EQ (box().getTooltip(), "Expression cannot be empty");
    EXPECT_EQ (lanes().lanes[1].table, before);
    EXPECT_EQ (undoSteps().size(), steps);
    test_support::saveImage (test_support::renderComponent (window, 1.0f), "equation-error-1x");
    test_support::saveImage (test_support::renderComponent (window, 2.0f), "equation-error-2x");

    enter ("sin(x");
    EXPECT_EQ (overlaysOnWindow(), 1);
    EXPECT_TRUE (box().getTooltip().startsWith ("Invalid base expression: ")) << box().getTooltip();

    test_support::MouseDriver mouse (window);
    mouse.click ({ 5.0f, 5.0f });
    // Removed on a later turn, never inside the overlay's own click.
    EXPECT_EQ (overlaysOnWindow(), 1);
    EXPECT_TRUE (test_support::pumpUntil ([&] { return overlaysOnWindow() == 0; }));
    EXPECT_EQ (tool().getErrorOverlay(), nullptr);
}

TEST_F (EquationToolTest, AToolDestroyedBeforeThePostedRemovalIsLeftAlone)
{
    editLane (1);
    enter ("");
    ASSERT_EQ (overlaysOnWindow(), 1);
    test_support::MouseDriver mouse (window);
    mouse.click ({ 5.0f, 5.0f });

    controller().setToolCoordinator (nullptr);
    coordinator.reset();
    EXPECT_EQ (overlaysOnWindow(), 0); // the overlay goes with its tool
    // The posted removal finds no tool and does nothing (the sanitizers watch).
    test_support::pumpMessages (20);
    EXPECT_EQ (window.getNumChildComponents(), 0);
}
