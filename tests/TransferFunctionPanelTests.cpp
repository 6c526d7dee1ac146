#include "support/MessagePump.h"
#include "support/PopupMenuEntries.h"
#include "support/TransferFunctionPanelFixture.h"
#include "ui/curve_editor/LaneMixerPanel.h"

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

TEST_F (PanelTest, LaysOutItsLaneMixerAndAnimatesItToTheCollapsedHeightInScan)
{
    auto* mixer = panel->getLaneMixerPanel();
    ASSERT_NE (mixer, nullptr);
    EXPECT_TRUE (mixer->isVisible());
    EXPECT_EQ (mixer->getParentComponent(), panel.get());
    EXPECT_EQ (mixer->getLaneCount(), fixture.lanes().numLanes.load());
    EXPECT_EQ (mixer->getHeight(), panel->getLaneMixerHeight());
    EXPECT_GT (mixer->getWidth(), 0);

    const ui_core::TransferFunctionPanelStyle style;
    for (const auto& entry : test_support::entriesOf (mixer->getModeBox().buildPopupMenu()))
        if (entry.text == "Scan")
            entry.action();
    ASSERT_TRUE (mixer->isCollapsed());
    ASSERT_TRUE (test_support::pumpUntil (
        [&] { return panel->getLaneMixerHeight() == style.laneMixerCollapsedHeight; }));
    EXPECT_EQ (mixer->getHeight(), style.laneMixerCollapsedHeight);
}
