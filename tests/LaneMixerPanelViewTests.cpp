#include "support/ComponentImages.h"
#include "support/LaneMixerPanelFixture.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

// The lane mixer panel as a person sees it: its layout, the scroll bar of a strip wider than the
// panel, scrolling by the bar and by keyboard focus in a real window, and the images it paints.
using test_support::LaneMixerPanelTest;

TEST_F (LaneMixerPanelTest, TheLayoutPlacesBoxKnobButtonsAndLanes)
{
    useLanes (6);
    EXPECT_EQ (panel->getModeBox().getBounds(), juce::Rectangle<int> (5, 94, 56, 20));
    EXPECT_EQ (panel->getMorphKnob().getBounds(), juce::Rectangle<int> (5, 48, 52, 46));
    EXPECT_EQ (panel->getRemoveButton().getBounds(), juce::Rectangle<int> (965, 98, 16, 16));
    EXPECT_EQ (panel->getAddButton().getBounds(), juce::Rectangle<int> (983, 98, 16, 16));
    // Six lanes fit between the columns: no scroll bar, the view takes the whole list.
    EXPECT_FALSE (panel->getScrollBar().isVisible());
    EXPECT_EQ (panel->getViewport().getBounds(), juce::Rectangle<int> (65, 0, 900, 114));
}

TEST_F (LaneMixerPanelTest, ALaneStripWiderThanThePanelScrollsByItsBarAndFollowsTheFocus)
{
    KXD_SKIP_WITHOUT_DISPLAY();
    destroyPanel();
    useLanes (40);
    makePanel (600, 115);
    auto& bar = panel->getScrollBar();
    ASSERT_TRUE (bar.isVisible());
    EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (65, 0, 500, 8));
    EXPECT_EQ (panel->getViewport().getY(), 12);
    EXPECT_GT (panel->getContainer().getWidth(), panel->getViewport().getWidth());

    auto& mouse = onDesktop();
    const auto thumbStart = host.getLocalPoint (&bar, juce::Point<float> (4.0f, 4.0f));
    mouse.move (thumbStart);
    mouse.press (thumbStart);
    mouse.drag (thumbStart.translated (120.0f, 0.0f));
    mouse.release (thumbStart.translated (120.0f, 0.0f));
    // The bar tells its listeners by a posted message.
    ASSERT_TRUE (test_support::pumpUntil ([&] { return panel->getViewport().getViewPositionX() > 0; }));
    EXPECT_EQ (panel->getViewport().getViewPositionX(), juce::roundToInt (bar.getCurrentRangeStart()));

    // A lane label far to the right takes the keyboard focus: the view brings it in.
    auto* label = panel->getContainer().getLabel (39);
    ASSERT_NE (label, nullptr);
    label->grabKeyboardFocus();
    const auto& view = panel->getViewport();
    ASSERT_TRUE (test_support::pumpUntil (
        [&] { return label->getRight() <= view.getViewPositionX() + view.getViewWidth(); }));
    EXPECT_EQ (label->getRight(), view.getViewPositionX() + view.getViewWidth());
    // And one to the left of the view.
    auto* first = panel->getContainer().getLabel (0);
    first->grabKeyboardFocus();
    ASSERT_TRUE (test_support::pumpUntil ([&] { return view.getViewPositionX() <= first->getX(); }));
}

TEST_F (LaneMixerPanelTest, PaintsTheBlendFillsAndTheScanHighlight)
{
    useLanes (10);
    for (int i = 0; i < 10; ++i)
    {
        controller().setLaneAmplitude (i, 0.08 * i);
        controller().setLaneBlendDepth (i, i % 2 == 0 ? 0.2 : -0.1);
    }
    panel->getMorphKnob().setValue (0.75, juce::sendNotificationSync);
    panel->refreshFromModel();
    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto image = test_support::renderComponent (host, scale);
        EXPECT_EQ (image.getWidth(), juce::roundToInt (1000 * scale));
        EXPECT_GT (test_support::countInk (image), 0);
        test_support::saveImage (image, "lane_mixer_blend_10_lanes_" + juce::String ((int) scale) + "x");
    }

    destroyPanel();
    useLanes (5);
    makePanel (1000, 70);
    fixture.processor.setMixerModeWithUndo (dsp_core::LaneMixer::MixerMode::Scan);
    panel->getMorphKnob().setValue (0.6, juce::sendNotificationSync); // between lanes 2 and 3
    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto image = test_support::renderComponent (host, scale);
        test_support::saveImage (image, "lane_mixer_scan_5_lanes_" + juce::String ((int) scale) + "x");
        // The crossfaded lanes' labels are tinted; a lane far from the position is not.
        const auto labelColour = [&] (int lane)
        {
            auto* label = panel->getContainer().getLabel (lane);
            const auto area = host.getLocalArea (label, label->getLocalBounds()).toFloat() * scale;
            return test_support::averageColour (image, area.toNearestInt());
        };
        EXPECT_FALSE (test_support::coloursNear (labelColour (2), labelColour (0), 4));
        EXPECT_FALSE (test_support::coloursNear (labelColour (3), labelColour (0), 4));
    }
}
