#include "support/TransferFunctionPanelFixture.h"

#include <gtest/gtest.h>

using transfer_function_editor::EditingTool;

namespace
{
using PanelTest = test_support::TransferFunctionPanelTest;
}

TEST_F (PanelTest, BuildsAndRegistersItsCoordinator)
{
    EXPECT_EQ (controller().getToolCoordinator(), panel->getToolCoordinator());
    EXPECT_EQ (panel->getToolCoordinator()->getActiveTool(), EditingTool::Paint);
    EXPECT_TRUE (button ("drawEditor").getToggleState());
}
