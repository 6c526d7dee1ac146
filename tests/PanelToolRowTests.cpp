#include "support/ComponentImages.h"
#include "support/MouseDriver.h"
#include "support/TransferFunctionPanelFixture.h"

#include <gtest/gtest.h>

// The equation, preset and harmonic tools in the panel: a click on a tool button puts that tool's
// row, laid out and visible, into the tool row, and the panel is saved for a person to look at.
using transfer_function_editor::EditingTool;

namespace
{
using PanelToolRowTest = test_support::TransferFunctionPanelTest;
}

TEST_F (PanelToolRowTest, TheActiveToolShowsInTheToolRow)
{
    controller().setSelectedLane (1);
    finishAnimation();
    const struct
    {
        const char* button;
        EditingTool tool;
        const char* image;
    } cases[] = {
        { "equationEditor", EditingTool::Equation, "panel-equation-tool" },
        { "presetEditor", EditingTool::Preset, "panel-preset-tool" },
        { "harmonicEditor", EditingTool::Harmonic, "panel-harmonic-tool" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.button);
        auto& toolButton = button (c.button);
        test_support::MouseDriver (*panel).click (
            panel->getLocalPoint (&toolButton, toolButton.getLocalBounds().getCentre()).toFloat());
        ASSERT_EQ (panel->getToolCoordinator()->getActiveTool(), c.tool);

        auto* tool = panel->getToolCoordinator()->getTool (c.tool);
        EXPECT_TRUE (tool->isVisible() && panel->getToolRow()->isVisible());
        EXPECT_TRUE (panel->getToolRow()->isParentOf (tool));
        EXPECT_GT (tool->getWidth(), 150);
        EXPECT_GE (tool->getHeight(), 24);
        for (const auto scale : { 1.0f, 2.0f })
            test_support::saveImage (test_support::renderComponent (*panel, scale),
                                     juce::String (c.image) + "-" + juce::String (scale, 0) + "x");
    }
}
