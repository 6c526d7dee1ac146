/*
 * Checks how TooltipDisplayPanel picks, repaints and scrolls its text. The panel polls on a timer:
 * a non-empty textProvider result wins; otherwise it shows the tooltip of whatever lies under the
 * pointer in sourceComponent, or nothing when there is none. Text wider than the area inside the
 * horizontal paddings waits 60 polls, then moves one pixel per poll to its end. It waits 60 polls
 * there, jumps back and waits again. The timer runs every 100 ms while still and every 33 ms while
 * scrolling. The tests call timerCallback directly, so each call is exactly one poll.
 */
#include "support/ComponentImages.h"
#include "support/Display.h"
#include "support/MessagePump.h"
#include "support/RepaintCounter.h"
#include "ui/kit/TooltipDisplayPanel.h"

#include <gtest/gtest.h>

#include <cmath>

using ui_core::TooltipDisplayPanel;

namespace
{
// A component with a fixed tooltip, used both as the test window and as the children the pointer
// is moved over.
struct Tipped : juce::Component, juce::SettableTooltipClient
{
    explicit Tipped (const juce::String& tip) { setTooltip (tip); }
};

// Long enough to overflow a bar that sizeAroundText makes narrower than the text.
const juce::String longText = "Period of one LFO cycle in beats (BPM mode only).";

// A bar whose text area is `extra` pixels wider than the text (negative: narrower).
void sizeAroundText (TooltipDisplayPanel& panel, const juce::String& text, int extra)
{
    // The width is rounded up, so extra 0 always fits. With extra -1 the overflow lies in (0, 1]:
    // for a width of 250.3 the area is 251 - 1 = 250, which leaves an overflow of 0.3.
    const auto width = panel.getStyle().font.getStringWidthFloat (text);
    panel.setSize ((int) std::ceil (width) + 2 * panel.getStyle().paddingX + extra, 24);
}
} // namespace

// Starts with the timer at its still rate and the bar letting clicks through, then checks the
// provider and the empty fallback.
TEST (TooltipDisplay, TheProviderWinsAndEmptyProviderTextLeavesTheHoveredTooltip)
{
    TooltipDisplayPanel panel;
    panel.setSize (400, 24);
    EXPECT_TRUE (panel.isTimerRunning());
    EXPECT_EQ (panel.getTimerInterval(), 100);
    // Both flags start true, so reading false proves the panel set them.
    bool self = true, children = true;
    panel.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);

    juce::String provided = "Status: 3 lanes";
    panel.textProvider = [&] { return provided; };
    panel.timerCallback();
    EXPECT_EQ (panel.getCurrentText(), "Status: 3 lanes");

    // No provider text and no source component: empty.
    provided = {};
    panel.timerCallback();
    EXPECT_EQ (panel.getCurrentText(), "");
}

TEST (TooltipDisplay, TheSameTextChangesNothingAndANewTextResetsAndRepaints)
{
    TooltipDisplayPanel panel;
    juce::String provided = longText;
    panel.textProvider = [&] { return provided; };
    // Ten pixels narrower leaves an overflow of about 9 to 10 pixels, enough to scroll.
    sizeAroundText (panel, longText, -10);
    // Counts the repaints that follow, so the test can tell polls that redraw from polls that do
    // not.
    test_support::RepaintCounter repaints (panel);

    panel.timerCallback();
    EXPECT_EQ (repaints.count(), 1);
    // 60 polls of start pause plus one step: scrolling has begun and the timer has switched to the
    // faster 33 ms.
    for (int i = 0; i < 61; ++i)
        panel.timerCallback(); // the first pause, then one pixel
    EXPECT_TRUE (panel.isScrolling());
    EXPECT_EQ (panel.getScrollOffset(), 1.0f);
    EXPECT_EQ (panel.getTimerInterval(), 33);

    provided = "Mixer controls.";
    repaints.reset();
    // A different text resets the offset and the interval and costs exactly one repaint, even
    // though scrolling was under way.
    panel.timerCallback();
    EXPECT_EQ (repaints.count(), 1);
    EXPECT_FALSE (panel.isScrolling());
    EXPECT_EQ (panel.getScrollOffset(), 0.0f);
    EXPECT_EQ (panel.getTimerInterval(), 100);

    // It fits: polls with the same text repaint nothing.
    for (int i = 0; i < 5; ++i)
        panel.timerCallback();
    // The count is still one: an unchanged text that fits needs no redraw.
    EXPECT_EQ (repaints.count(), 1);
    EXPECT_FALSE (panel.isScrolling());
}

// Checks the edge where the text fits exactly (extra 0) against an overflow of less than one pixel
// (extra -1).
TEST (TooltipDisplay, FittingTextStaysAndTextOnePixelTooWideScrollsAfterThePause)
{
    for (const int extra : { 0, -1 })
    {
        SCOPED_TRACE (extra);
        TooltipDisplayPanel panel;
        panel.textProvider = [] { return longText; };
        sizeAroundText (panel, longText, extra);
        // Recomputes the overflow as the text width minus the padded area, the same amount the
        // panel must scroll.
        const auto overflow = panel.getStyle().font.getStringWidthFloat (longText)
                              - (float) (panel.getWidth() - 2 * panel.getStyle().paddingX);
        panel.timerCallback(); // the text arrives
        for (int i = 0; i < 60; ++i)
            panel.timerCallback();
        // Even overflowing text stays put through the 60-poll start pause.
        EXPECT_EQ (panel.getScrollOffset(), 0.0f);
        panel.timerCallback();
        if (extra == 0)
        {
            EXPECT_FALSE (panel.isScrolling());
            EXPECT_EQ (panel.getScrollOffset(), 0.0f);
        }
        else
        {
            // These guards make sure sizeAroundText really produced a sub-pixel overflow before
            // the clamped step is checked.
            ASSERT_GT (overflow, 0.0f);
            ASSERT_LE (overflow, 1.0f);
            EXPECT_EQ (panel.getScrollOffset(), overflow) << "one pixel reaches the end and stops there";
        }
    }
}

TEST (TooltipDisplay, LongTextScrollsToItsEndPausesJumpsBackAndPausesAgain)
{
    TooltipDisplayPanel panel;
    panel.textProvider = [] { return longText; };
    // An extra of -3 gives an overflow in (2, 3]: two whole pixel steps, then a shorter third one
    // that lands on the end.
    sizeAroundText (panel, longText, -3); // 2 to 3 pixels too wide
    const auto overflow = panel.getStyle().font.getStringWidthFloat (longText)
                          - (float) (panel.getWidth() - 2 * panel.getStyle().paddingX);
    ASSERT_GT (overflow, 2.0f);
    ASSERT_LE (overflow, 3.0f);

    std::vector<float> offsets;
    panel.timerCallback();
    // 185 polls after the arrival poll: a 60-poll start pause, 3 steps, a 60-poll end pause, 60
    // polls back at the start, and 2 more.
    for (int i = 0; i < 60 + 3 + 60 + 60 + 2; ++i)
    {
        panel.timerCallback();
        offsets.push_back (panel.getScrollOffset());
    }
    // offsets[i] is the offset after poll i + 1, so index 59 is the last poll of the start pause
    // and index 60 is the first step.
    EXPECT_EQ (offsets[59], 0.0f) << "the start pause";
    EXPECT_EQ (offsets[60], 1.0f);
    EXPECT_EQ (offsets[61], 2.0f);
    EXPECT_EQ (offsets[62], overflow);
    // The offset holds at the end through index 121 and returns to 0 at index 122, with no gradual
    // scroll back.
    EXPECT_EQ (offsets[62 + 59], overflow) << "the end pause";
    EXPECT_EQ (offsets[62 + 60], 0.0f) << "back to the start";
    EXPECT_EQ (offsets[62 + 60 + 60], 0.0f) << "and the start pause again";
    EXPECT_EQ (offsets[62 + 60 + 61], 1.0f);

    // The bar grows to fit: scrolling stops.
    panel.setSize (panel.getWidth() + 10, 24);
    // One poll is enough to see the new width and go back to still and the 100 ms rate.
    panel.timerCallback();
    EXPECT_FALSE (panel.isScrolling());
    EXPECT_EQ (panel.getScrollOffset(), 0.0f);
    EXPECT_EQ (panel.getTimerInterval(), 100);
}

TEST (TooltipDisplay, WithoutBackgroundOnlyTheTextIsDrawnAndLongTextIsClippedToThePaddings)
{
    TooltipDisplayPanel panel;
    auto style = panel.getStyle();
    // With no background and white text, any pixel with alpha comes from the text alone.
    style.backgroundOpacity = 0.0f;
    style.textColour = juce::Colours::white;
    panel.setStyle (style);
    panel.textProvider = [] { return longText; };
    sizeAroundText (panel, longText, -40);
    panel.timerCallback();
    const auto image = test_support::renderComponent (panel);
    // The ink must stay between the paddings, so the text overflowing by about 40 pixels is
    // clipped rather than drawn past them.
    const auto ink = test_support::inkBounds (image);
    EXPECT_FALSE (ink.isEmpty());
    EXPECT_GE (ink.getX(), style.paddingX);
    EXPECT_LE (ink.getRight(), panel.getWidth() - style.paddingX);
    // A corner pixel stays transparent because no background is drawn.
    EXPECT_EQ (image.getPixelAt (1, 1).getAlpha(), 0);

    // With its own background, at both scales.
    panel.setStyle (ui_core::TooltipDisplayStyle {});
    panel.setSize (460, 24);
    // These renders are only saved for viewing; nothing is asserted about them.
    for (const auto scale : { 1.0f, 2.0f })
        test_support::saveImage (test_support::renderComponent (panel, scale),
                                 "tooltip-bar-" + juce::String (scale, 0) + "x");
}

// Uses a real desktop window and pointer to check the hover lookup when there is no provider.
TEST (TooltipDisplay, InAWindowThePointerOverAChildShowsTheNearestTooltip)
{
    KXD_SKIP_WITHOUT_DISPLAY();
    // The window's empty tooltip is what the bar itself resolves to.
    Tipped window ({});
    window.setBounds (900, 800, 300, 120); // away from where other tests open their windows and menus
    Tipped knob ("Input gain before the shaper."), button ("Mixer controls.");
    // knobFace sits inside knob, so pointing at it checks that the lookup climbs to the nearest
    // ancestor with a tooltip.
    juce::Component knobFace; // no tooltip of its own: its parent's shows
    window.addAndMakeVisible (knob);
    window.addAndMakeVisible (button);
    knob.addAndMakeVisible (knobFace);
    knob.setBounds (10, 10, 80, 80);
    knobFace.setBounds (10, 10, 60, 60);
    button.setBounds (150, 10, 80, 40);
    TooltipDisplayPanel panel;
    window.addAndMakeVisible (panel);
    panel.setBounds (0, 90, 300, 30);
    // No textProvider is set, so every poll falls back to the component under the pointer in this
    // window.
    panel.sourceComponent = &window;
    test_support::ScopedDesktopWindow desktop (window);

    // Tests running beside this one on the same display may move the pointer: every try puts it back.
    auto pointAt = [&] (juce::Component& target, const juce::String& expected)
    {
        // pumpUntil retries the move and the poll until the expected text appears.
        return test_support::pumpUntil (
            [&]
            {
                juce::Desktop::setMousePosition (target.getScreenBounds().getCentre());
                panel.timerCallback();
                return panel.getCurrentText() == expected;
            });
    };
    EXPECT_TRUE (pointAt (knobFace, "Input gain before the shaper."));
    EXPECT_TRUE (pointAt (button, "Mixer controls."));
    // Over the bar itself: it takes no clicks, so the window below it answers (with no tooltip).
    EXPECT_TRUE (pointAt (panel, ""));
}
