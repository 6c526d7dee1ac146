/*
 * Checks the error overlay's box layout and dismiss callback, the chip buttons' level bar,
 * right-click handling, value-text case, style repaints and hover style, and the harmonic header's
 * label. Each test builds its component directly and sets its bounds. It then checks geometry,
 * callbacks driven through MouseDriver, repaint counts from RepaintCounter, or pixels from
 * renderComponent; several tests also save renders at 1x and 2x. barStyle and redPixels work as a
 * pair: the style paints only the bar in pure red, so counting near-red pixels measures how much
 * of the bar is filled.
 */
#include "support/ComponentImages.h"
#include "support/DefaultTheme.h"
#include "support/MouseDriver.h"
#include "support/RepaintCounter.h"
#include "ui/kit/ColorTokens.h"
#include "ui/kit/ErrorOverlayPanel.h"
#include "ui/kit/HarmonicBalanceDisplay.h"
#include "ui/kit/InlineToggleButton.h"
#include "ui/kit/ModSourceChip.h"
#include "ui/kit/Styles.h"
#include "ui/kit/ToneChip.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ui_core;
using test_support::MouseDriver;
using test_support::sameImages;

namespace
{
// Long enough to wrap to several lines in the box of a 600-pixel window. It serves both as a title
// suffix, to show the title stays on one line, and as a wrapping message.
const juce::String longMessage =
    "Unexpected token after the closing bracket: the expression ends in the middle of a term, so the "
    "parser cannot tell what the last operator applies to. Check the brackets and try again.";
} // namespace

TEST (ErrorOverlayTest, NarrowWindowStillGetsAMinimumBoxCentredAndOverhanging)
{
    ErrorOverlayPanel panel;
    panel.setBounds (0, 0, 150, 300);
    // With no texts the box is 48 high and keeps its 200-pixel minimum width in a 150-pixel
    // window. Centring gives x = (150 - 200) / 2 = -25 and y = (300 - 48) / 2 = 126, so the box
    // overhangs 25 pixels on each side.
    EXPECT_EQ (panel.getBoxBounds(), juce::Rectangle<int> (-25, 126, 200, 48))
        << "empty texts: 2 x padding high";

    panel.setBounds (0, 0, 1000, 600);
    // 1000 - 32 = 968 would exceed the cap, so the width stops at 420.
    EXPECT_EQ (panel.getBoxBounds().getWidth(), 420) << "the widest box";
    panel.setBounds (0, 0, 300, 600);
    // 300 - 32 = 268 lies between the 200 minimum and the 420 cap, so the margin rule decides.
    EXPECT_EQ (panel.getBoxBounds().getWidth(), 268) << "32 pixels less than the window";
}

TEST (ErrorOverlayTest, BoxHeightComesFromTheTitleAndTheWrappedMessage)
{
    ErrorOverlayPanel panel;
    panel.setBounds (0, 0, 600, 400);
    panel.setTitle ("Invalid Expression");
    const auto titleOnly = panel.getBoxBounds().getHeight();
    // A title line alone adds the 8-pixel gap and one line under 24 pixels to the empty 48.
    EXPECT_GT (titleOnly, 48 + 8) << "the title's height and the gap";
    EXPECT_LT (titleOnly, 48 + 8 + 24);

    // Appending the long message to the title leaves the height unchanged.
    panel.setTitle ("Invalid Expression: " + longMessage);
    EXPECT_EQ (panel.getBoxBounds().getHeight(), titleOnly) << "the title never wraps";
    // Restore the short title so the message measurements below vary only with the message.
    panel.setTitle ("Invalid Expression");

    panel.setMessage ("x");
    const auto oneLine = panel.getBoxBounds().getHeight();
    panel.setMessage (longMessage);
    const auto wrapped = panel.getBoxBounds().getHeight();
    // The wrapped message must exceed the one-line height by more than two extra 12-pixel lines.
    EXPECT_GT (wrapped, oneLine + 2 * 12) << "at least three lines of 12-pixel text";

    for (const auto scale : { 1.0f, 2.0f })
        test_support::saveImage (test_support::renderComponent (panel, scale),
                                 "ErrorOverlay-" + juce::String (scale, 0) + "x");
}

TEST (ErrorOverlayTest, AnyClickAsksToDismiss)
{
    ErrorOverlayPanel panel;
    panel.setBounds (0, 0, 600, 400);
    int dismissals = 0;
    MouseDriver mouse (panel);
    mouse.click ({ 5.0f, 5.0f }); // no callback yet: nothing happens
    panel.onDismiss = [&] { ++dismissals; };
    mouse.click ({ 5.0f, 5.0f });
    // (5, 5) lies outside the centred box and (300, 200) inside it, so both places dismiss. Only 2
    // are counted because the first click had no callback.
    mouse.click ({ 300.0f, 200.0f });
    EXPECT_EQ (dismissals, 2);
}

namespace
{
// Zero border width keeps border pixels out of the count, and a transparent label keeps text from
// being counted as bar.
ModSourceChipStyle barStyle()
{
    ModSourceChipStyle s;
    s.showBar = true;
    s.barFillColour = juce::Colours::red;
    s.barBorderWidth = 0.0f;
    s.labelColour = juce::Colours::transparentBlack;
    return s;
}

// Renders at the default scale and counts every pixel within tolerance 60 of pure red, giving the
// bar's filled area.
int redPixels (juce::Component& c)
{
    const auto image = test_support::renderComponent (c);
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += test_support::coloursNear (image.getPixelAt (x, y), juce::Colours::red, 60) ? 1 : 0;
    return count;
}
} // namespace

TEST (ChipTest, LevelBarClampsTheLevel)
{
    ModSourceChip chip ("LFO 1");
    chip.setBounds (0, 0, 80, 40);
    chip.setStyle (barStyle());

    chip.level = 1.0f;
    const auto full = redPixels (chip);
    // More than 100 pixels shows the full bar is really drawn, so the comparisons below mean
    // something.
    EXPECT_GT (full, 100);
    chip.level = 1.7f;
    EXPECT_EQ (redPixels (chip), full);
    chip.level = 0.5f;
    // Half the level should fill about half the pixels, within a tenth of the full count.
    EXPECT_NEAR (redPixels (chip), full / 2, full / 10);
    chip.level = -0.2f;
    EXPECT_EQ (redPixels (chip), 0);
    chip.level = std::numeric_limits<float>::quiet_NaN();
    // NaN is treated like a level below zero: nothing is filled.
    EXPECT_EQ (redPixels (chip), 0);
}

TEST (ChipTest, InlineToggleBarClampsTheLevel)
{
    InlineToggleButton toggle ("Auto Gain");
    toggle.setBounds (0, 0, 90, 40);
    auto style = toggle.getStyle();
    style.showBar = true;
    style.barFillColour = juce::Colours::red;
    style.barBorderWidth = 0.0f;
    // A grey indicator keeps the toggle's dot from adding red pixels to the bar count.
    style.indicatorColour = juce::Colours::grey;
    toggle.setStyle (style);
    toggle.level = 1.0f;
    const auto full = redPixels (toggle);
    EXPECT_GT (full, 50);
    toggle.level = 1.7f;
    EXPECT_EQ (redPixels (toggle), full);
    toggle.level = -0.2f;
    EXPECT_EQ (redPixels (toggle), 0);
}

TEST (ChipTest, RightClickCallsBackWithoutClickingOrToggling)
{
    ModSourceChip modChip ("LFO 1");
    ToneChip toneChip ("Low");
    for (auto* chip : std::initializer_list<ChipButton*> { &modChip, &toneChip })
    {
        SCOPED_TRACE (chip->getName().toStdString());
        chip->setBounds (0, 0, 80, 40);
        chip->setVisible (true);
        // With toggling on, a stray left-click path would flip the state, which the checks below
        // would catch.
        chip->setClickingTogglesState (true);
        int clicks = 0, rightClicks = 0;
        chip->onClick = [&] { ++clicks; };

        MouseDriver mouse (*chip);
        const juce::Point<float> centre { 40.0f, 20.0f };
        mouse.click (centre, juce::ModifierKeys::rightButtonModifier); // no callback: nothing at all
        chip->onRightClick = [&] (const juce::MouseEvent&) { ++rightClicks; };
        // A right press that drags two pixels before release still counts as one right click, with
        // no onClick and no toggle.
        mouse.press (centre, juce::ModifierKeys::rightButtonModifier);
        mouse.drag ({ 42.0f, 21.0f });
        mouse.release ({ 42.0f, 21.0f });
        EXPECT_EQ (rightClicks, 1);
        EXPECT_EQ (clicks, 0);
        EXPECT_FALSE (chip->getToggleState());

        // A plain left click afterwards behaves normally: one click, toggle on, right-click count
        // unchanged.
        mouse.click (centre);
        EXPECT_EQ (clicks, 1);
        EXPECT_TRUE (chip->getToggleState());
        EXPECT_EQ (rightClicks, 1);
    }
}

TEST (ChipTest, ToneChipCapitalisesItsValueAndModChipKeepsItsCase)
{
    ToneChip tone ("Low");
    tone.setBounds (0, 0, 80, 40);
    const auto toneWith = [&] (const char* text)
    {
        tone.setValueText (text);
        return test_support::renderComponent (tone);
    };
    // ToneChip shows its value in upper case, so "on" and "ON" must render identically.
    EXPECT_TRUE (sameImages (toneWith ("on"), toneWith ("ON")));

    ModSourceChip mod ("LFO 1");
    mod.setBounds (0, 0, 80, 40);
    const auto modWith = [&] (const char* text)
    {
        mod.valueText = text;
        return test_support::renderComponent (mod);
    };
    // ModSourceChip draws valueText as given, so the two cases must differ.
    EXPECT_FALSE (sameImages (modWith ("sine"), modWith ("SINE")));
}

TEST (ChipTest, ActiveStyleSetWhileInactiveDoesNotRepaint)
{
    ModSourceChip chip ("LFO 1");
    chip.setBounds (0, 0, 80, 40);
    test_support::RepaintCounter repaints (chip);

    auto active = barStyle();
    active.backgroundColour = juce::Colours::navy;
    // The active style is not on screen while the chip is inactive, so storing it must not
    // repaint.
    chip.setActiveStyle (active);
    EXPECT_EQ (repaints.count(), 0);
    // Assigning active by itself is expected not to repaint; the single repaint counted next comes
    // from the changed active style.
    chip.active = true;
    auto activeAgain = active;
    activeAgain.backgroundColour = juce::Colours::darkblue;
    chip.setActiveStyle (activeAgain);
    EXPECT_EQ (repaints.count(), 1);
    chip.setActiveStyle (activeAgain);
    EXPECT_EQ (repaints.count(), 1) << "an equal record changes nothing";
    chip.setStyle (barStyle());
    EXPECT_EQ (repaints.count(), 2) << "the normal style repaints whenever it changed";
}

TEST (ChipTest, ToneChipHoverStyleShowsWhileHoveredSelectedOrEmphasised)
{
    ToneChip chip ("Low");
    chip.setBounds (0, 0, 80, 40);
    ChipStyle normal, hover;
    normal.backgroundColour = juce::Colours::black;
    hover.backgroundColour = juce::Colours::blue;
    // Zero hover alphas stop the hover overlay from tinting the pixel, so it shows the plain blue
    // background.
    hover.hoverAlpha = 0.0f;
    hover.hoverBorderAlpha = 0.0f;
    chip.setStyle (normal);
    chip.setHoverStyle (hover);
    // Samples one background pixel near the top centre of the chip.
    const auto background = [&] { return test_support::renderComponent (chip).getPixelAt (40, 3); };

    EXPECT_TRUE (test_support::coloursNear (background(), juce::Colours::black));
    MouseDriver mouse (chip);
    mouse.move ({ 40.0f, 20.0f });
    EXPECT_TRUE (test_support::coloursNear (background(), juce::Colours::blue));
    mouse.exit();
    EXPECT_TRUE (test_support::coloursNear (background(), juce::Colours::black));
    chip.selected = true;
    // Selection alone brings back the hover style after the pointer has left.
    EXPECT_TRUE (test_support::coloursNear (background(), juce::Colours::blue));
}

TEST (ChipTest, InlineToggleRingFallsBackToTheDotColour)
{
    InlineToggleButton toggle ("Auto Gain");
    toggle.setBounds (0, 0, 60, 40);
    auto style = toggle.getStyle();
    style.indicatorSize = 16.0f;
    style.ringWidth = 2.0f;
    style.ringGap = 3.0f;
    style.indicatorColour = juce::Colours::red;
    style.labelColour = juce::Colours::transparentBlack;
    toggle.setStyle (style);
    // The value row is 15 pixels high from y = 21 (the layout of a 40-pixel box), the dot box 16
    // wide centred at (30, 28.5); the ring runs along its edge, 1 pixel in.
    const auto image = test_support::renderComponent (toggle, 2.0f);
    // At 2x, pixel (60, 42) is y = 21, inside the ring band from 20.5 to 22.5. It is red although
    // no ring colour was set.
    EXPECT_TRUE (test_support::coloursNear (image.getPixelAt (2 * 30, 2 * 21), juce::Colours::red, 60));
    // The box spans x from 22 to 38, the 2-pixel ring 22 to 24 and the 3-pixel gap 24 to 27. So x
    // = 26 must stay fully transparent.
    EXPECT_EQ (image.getPixelAt (2 * 30 - 2 * 4, 2 * 28), juce::Colour()) << "the gap between ring and dot";
}

TEST (ChipTest, ChipsRenderAtBothScales)
{
    InlineToggleButton toggle ("Auto Gain");
    toggle.setButtonText ("Auto Gain");
    toggle.setStyle (styles::inlineToggleButton());
    toggle.setBounds (0, 0, 90, 40);
    toggle.setToggleState (true, juce::dontSendNotification);
    ModSourceChip mod ("LFO 1");
    mod.setBounds (0, 0, 80, 40);
    mod.valueText = "Sine";
    mod.lit = true;
    ToneChip tone ("Low");
    tone.setBounds (0, 0, 80, 40);
    tone.setValueText ("120 Hz");
    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto suffix = "-" + juce::String (scale, 0) + "x";
        test_support::saveImage (test_support::renderComponent (toggle, scale),
                                 "InlineToggleButton" + suffix);
        test_support::saveImage (test_support::renderComponent (mod, scale), "ModSourceChip" + suffix);
        test_support::saveImage (test_support::renderComponent (tone, scale), "ToneChip" + suffix);
        // Only the toggle is checked for drawn ink; the other renders are just saved.
        EXPECT_GT (test_support::countInk (test_support::renderComponent (toggle, scale)), 0);
    }
}

class HarmonicHeaderTest : public test_support::DefaultThemeTest
{
};

// The label fills the whole header and follows setHoveredLane.
TEST_F (HarmonicHeaderTest, TextAndColourFollowTheHoveredFader)
{
    ui_components::HarmonicBalanceDisplay header;
    header.setBounds (0, 0, 240, 20);
    const auto& label = header.getLabel();
    EXPECT_EQ (label.getBounds(), header.getLocalBounds());
    const auto& palette = tokens::colors();

    const struct
    {
        int index;
        const char* text;
        bool accent;
    } cases[] = {
        { -1, "Harmonic Balance", false }, { 2, "Harmonic 2 Mix", true },     { 0, "Wavetable Mix", true },
        { 15, "Harmonic 15 Mix", true },   { -1, "Harmonic Balance", false },
    };
    for (const auto& c : cases)
    {
        header.setHoveredLane (c.index);
        EXPECT_EQ (label.getText(), c.text);
        EXPECT_EQ (label.getCurrentColour(), c.accent ? palette.textAccent : palette.textPrimary) << c.index;
    }

    // The label is expected to be the header's first child; the assert stops the test before it
    // would dereference null.
    auto* labelComponent = header.getChildComponent (0);
    ASSERT_NE (labelComponent, nullptr);
    {
        test_support::RepaintCounter repaints (*labelComponent);
        // After the loop the lane is -1, so moving to 3 changes both colour and text, while the
        // repeat changes neither.
        header.setHoveredLane (3);
        header.setHoveredLane (3);
        EXPECT_EQ (repaints.count(), 2) << "once for the colour, once for the text, none for the repeat";
    }

    for (const auto scale : { 1.0f, 2.0f })
        test_support::saveImage (test_support::renderComponent (header, scale),
                                 "HarmonicBalanceDisplay-" + juce::String (scale, 0) + "x");
}
