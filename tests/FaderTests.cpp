/*
 * Drives a vertical fader and a depth thumb through simulated mouse input and offscreen rendering,
 * then checks their values, callbacks and painted pixels. The fader tests build either a default
 * fader or one styled by plainFill, whose fill is one opaque red, so filledRows can measure the
 * painted fill by counting red pixels down the centre column. The depth thumb tests share a
 * fixture that puts the thumb on a 100-pixel track with the fader's base value at 0.3, so the
 * thumb rests at y = 70. That fixture records every depth, hover and drag callback in its own
 * fields. Several tests also save rendered images for inspection.
 */
#include "support/ComponentImages.h"
#include "support/MouseDriver.h"
#include "support/RepaintCounter.h"
#include "ui/kit/DepthThumb.h"
#include "ui/kit/VerticalSlider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ui_core;
using test_support::MouseDriver;

namespace
{
const juce::Colour fillRed { 0xffff0000 };

// A fader whose fill is plain red over the whole component, so the fill height is the number of
// red pixels in a column.
VerticalSliderStyle plainFill()
{
    // Every state colour is the same red, and the outline, gradient, inset and padding are zeroed.
    // Hover or drag therefore cannot change the colour, and the fill spans the full height: a
    // 100-pixel fader at 0.2 paints 20 red rows.
    VerticalSliderStyle s;
    s.outlineColour = juce::Colours::transparentBlack;
    s.outlineHoverColour = juce::Colours::transparentBlack;
    s.outlineDragColour = juce::Colours::transparentBlack;
    s.fillColour = fillRed;
    s.fillHoverColour = fillRed;
    s.fillDragColour = fillRed;
    s.fillGradientAmount = 0.0f;
    s.outlineWidth = 0.0f;
    s.fillInset = 0.0f;
    s.padding = 0;
    return s;
}

// Samples only the centre column, x = width / 2, once per pixel row, so the result is a count of
// rows, not an area. Any pixel near red counts, so the style must keep other red ink out of that
// column.
int filledRows (juce::Component& fader)
{
    const auto image = test_support::renderComponent (fader);
    int rows = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        rows += test_support::coloursNear (image.getPixelAt (image.getWidth() / 2, y), fillRed, 40) ? 1 : 0;
    return rows;
}

constexpr auto left = juce::ModifierKeys::leftButtonModifier;
} // namespace

// The track is 100 pixels high (104 less the padding of 2 on both sides).
struct FaderDrag
{
    const char* name;
    float dy;
    int buttons;
    // Value after the release, starting from 0.5. A drag of dy pixels moves the value by -dy / 100
    // of the range, so dy = -25 gives 0.5 + 0.25 = 0.75.
    double expected;
    // How many times onDragStart, and equally onDragEnd, must fire; zero when the button used does
    // not start a drag.
    int dragStarts;
};

TEST (VerticalSliderTest, DragsRelativelyByTrackHeight)
{
    // The Ctrl case moves 50 pixels up, half the track, scaled by a tenth to 0.05, giving 0.55.
    // The 150-pixel drag down would reach 0.5 - 1.5 = -1.0 and is clamped to 0.
    const FaderDrag cases[] = {
        { "up a quarter of the track", -25.0f, left, 0.75, 1 },
        { "up the full track height sweeps to the end", -100.0f, left, 1.0, 1 },
        { "down past the track stops at the start", 150.0f, left, 0.0, 1 },
        { "with Ctrl a tenth as far", -50.0f, left | juce::ModifierKeys::ctrlModifier, 0.55, 1 },
        { "a press alone moves nothing", 0.0f, left, 0.5, 1 },
        { "the right button is ignored", -50.0f, juce::ModifierKeys::rightButtonModifier, 0.5, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VerticalSlider fader;
        fader.setBounds (0, 0, 30, 104);
        // An interval of 0 makes the range continuous, so the exact fractions in the cases are not
        // snapped to steps.
        fader.setRange (0.0, 1.0, 0.0);
        fader.setValue (0.5, juce::dontSendNotification);
        int starts = 0, ends = 0;
        fader.onDragStart = [&] { ++starts; };
        fader.onDragEnd = [&] { ++ends; };

        MouseDriver mouse (fader);
        const juce::Point<float> from { 15.0f, 50.0f };
        // A press at the middle must leave the value at 0.5: movement is measured from the press
        // point, not taken from where the pointer lands.
        mouse.press (from, juce::ModifierKeys (c.buttons));
        EXPECT_DOUBLE_EQ (fader.getValue(), 0.5) << "the press itself";
        // The halfway step adds an intermediate move; the expected value depends only on the total
        // offset from the press.
        mouse.drag (from + juce::Point<float> (0.0f, c.dy / 2.0f));
        mouse.drag (from + juce::Point<float> (0.0f, c.dy));
        mouse.release (from + juce::Point<float> (0.0f, c.dy));

        EXPECT_NEAR (fader.getValue(), c.expected, 1e-9);
        EXPECT_EQ (starts, c.dragStarts);
        EXPECT_EQ (ends, c.dragStarts);
    }
}

TEST (VerticalSliderTest, FillOverrideDrivesThePaintedFillAndNotTheValue)
{
    auto fader = makeVerticalSlider (plainFill());
    fader->setBounds (0, 0, 20, 100);
    fader->setRange (0.0, 1.0, 0.0);
    fader->setValue (0.2, juce::dontSendNotification);
    EXPECT_NEAR (filledRows (*fader), 20, 1);

    // The override uses the same 0..1 scale as the range here, so 0.7 paints 70 of the 100 rows
    // while getValue stays 0.2.
    fader->setFillOverride (0.7);
    EXPECT_NEAR (filledRows (*fader), 70, 1);
    EXPECT_DOUBLE_EQ (fader->getValue(), 0.2);

    // Dragging moves the value while the fill keeps showing the override.
    MouseDriver mouse (*fader);
    mouse.press ({ 10.0f, 50.0f });
    // Ten pixels up on a 100-pixel track adds 0.1, so the value goes from 0.2 to 0.3 while the
    // painted fill stays at the overridden 70 rows.
    mouse.drag ({ 10.0f, 40.0f });
    EXPECT_NEAR (fader->getValue(), 0.3, 1e-9);
    EXPECT_NEAR (filledRows (*fader), 70, 1);
    mouse.release ({ 10.0f, 40.0f });

    // A NaN override still counts as set: it paints no fill at all rather than falling back to the
    // value.
    fader->setFillOverride (std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ (filledRows (*fader), 0);
    fader->clearFillOverride();
    // With the override cleared, the fill follows the value again, now 0.3 after the drag, so 30
    // rows.
    EXPECT_NEAR (filledRows (*fader), 30, 1);
    test_support::saveImage (test_support::renderComponent (*fader, 2.0f), "VerticalSlider-fill-2x");
}

TEST (VerticalSliderTest, FillOverrideRepaintsOnlyOnChange)
{
    VerticalSlider fader;
    fader.setBounds (0, 0, 20, 100);
    test_support::RepaintCounter repaints (fader);

    // Setting the same override twice repaints once. The first clear repaints because the override
    // changed, and the second finds nothing to clear, so the total is 2.
    fader.setFillOverride (0.4);
    fader.setFillOverride (0.4);
    EXPECT_EQ (repaints.count(), 1);
    fader.clearFillOverride();
    fader.clearFillOverride();
    EXPECT_EQ (repaints.count(), 2);
}

TEST (VerticalSliderTest, EmptyRangeDrawsNoFillAndDragsToAFiniteValue)
{
    auto fader = makeVerticalSlider (plainFill());
    fader->setBounds (0, 0, 20, 100);
    // A range of zero width leaves no span to scale a pixel offset by. The drag below must still
    // give a finite value, and the only value in range is 0.5.
    fader->setRange (0.5, 0.5, 0.0);
    fader->setValue (0.5, juce::dontSendNotification);
    EXPECT_EQ (filledRows (*fader), 0);

    MouseDriver mouse (*fader);
    mouse.dragAlong ({ 10.0f, 50.0f }, { 10.0f, 0.0f });
    EXPECT_TRUE (std::isfinite (fader->getValue()));
    EXPECT_DOUBLE_EQ (fader->getValue(), 0.5);
}

TEST (VerticalSliderTest, StateColoursFallBackWhenTransparentButDisabledColoursHold)
{
    auto style = plainFill();
    // Only the base fill is blue. The transparent hover and drag fills must fall back to it, while
    // the transparent disabled fill must be used as given.
    style.fillColour = juce::Colours::blue;
    style.fillHoverColour = juce::Colours::transparentBlack;
    style.fillDragColour = juce::Colours::transparentBlack;
    style.fillDisabledColour = juce::Colours::transparentBlack;
    auto fader = makeVerticalSlider (style);
    fader->setBounds (0, 0, 20, 100);
    fader->setRange (0.0, 1.0, 0.0);
    fader->setValue (1.0, juce::dontSendNotification);
    const auto probe = [&] { return test_support::renderComponent (*fader).getPixelAt (10, 50); };

    MouseDriver mouse (*fader);
    // Moving over the fader sets the hover state and the press sets the drag state. The probe at
    // (10, 50) lies inside the fill because the value is 1.0.
    mouse.move ({ 10.0f, 50.0f });
    EXPECT_TRUE (test_support::coloursNear (probe(), juce::Colours::blue)) << "hovered";
    mouse.press ({ 10.0f, 50.0f });
    EXPECT_TRUE (test_support::coloursNear (probe(), juce::Colours::blue)) << "dragging";
    mouse.release ({ 10.0f, 50.0f });

    fader->setEnabled (false);
    EXPECT_EQ (probe().getAlpha(), 0) << "a transparent disabled fill is drawn as it is";
}

TEST (VerticalSliderTest, ThumbLineTallerThanTheTrackRestsAtTheLowerBound)
{
    auto style = plainFill();
    style.fillColour = juce::Colours::transparentBlack;
    style.outlineColour = juce::Colours::white; // the line's colour comes from the outline
    style.outlineWidth = 0.0f;
    // The 40-pixel thumb line is taller than the whole 30-pixel fader. With the value at 1.0 its
    // centre would sit at the top, but the checks expect it held at the lower bound instead.
    style.thumbHeight = 40.0f;
    auto fader = makeVerticalSlider (style);
    fader->setBounds (0, 0, 20, 30);
    fader->setRange (0.0, 1.0, 0.0);
    fader->setValue (1.0, juce::dontSendNotification);

    // Centre at the lower bound 20: the line covers 0..40, which is the whole fader.
    const auto image = test_support::renderComponent (*fader);
    // Rows 1 and 28 lie near both edges, so opaque pixels at both show that the line covers the
    // full height.
    EXPECT_GT (image.getPixelAt (10, 1).getAlpha(), 200);
    EXPECT_GT (image.getPixelAt (10, 28).getAlpha(), 200);
}

TEST (VerticalSliderTest, DoubleClickOpensTheTextEntryUnlessTheOwnerTakesIt)
{
    VerticalSlider fader;
    fader.setBounds (0, 0, 20, 100);
    fader.setRange (0.0, 1.0, 0.01);
    fader.setValue (0.5, juce::dontSendNotification);
    // With no onDoubleClick handler set, a double-click opens the fader's own text entry.
    MouseDriver (fader).doubleClick ({ 10.0f, 50.0f });
    ASSERT_TRUE (fader.textEntry.isActive());

    // While it is open, presses and drags that reach the fader move nothing.
    const auto event = [&] (float y)
    {
        // Built with JUCE's MouseEvent constructor: left button held, the press position fixed at
        // (10, 50), one click, and marked as dragged. It is then passed straight to the handlers
        // below.
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 10.0f, y },
                                 juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &fader,
                                 &fader, juce::Time::getCurrentTime(), { 10.0f, 50.0f },
                                 juce::Time::getCurrentTime(), 1, true);
    };
    fader.mouseDown (event (50.0f));
    fader.mouseDrag (event (0.0f));
    fader.mouseUp (event (0.0f));
    // Moving from y = 50 to 0 would be half the track upward, yet the value stays 0.5 because the
    // open entry blocks the input.
    EXPECT_DOUBLE_EQ (fader.getValue(), 0.5);

    fader.textEntry.finish (false);
    int calls = 0;
    // Once the owner supplies onDoubleClick, the double-click goes to that handler and the text
    // entry stays closed.
    fader.onDoubleClick = [&] { ++calls; };
    MouseDriver (fader).doubleClick ({ 10.0f, 50.0f });
    EXPECT_EQ (calls, 1);
    EXPECT_FALSE (fader.textEntry.isActive());
}

TEST (VerticalSliderTest, DefaultLookRendersAtBothScales)
{
    VerticalSlider fader;
    fader.setBounds (0, 0, 24, 120);
    fader.setRange (0.0, 1.0, 0.0);
    fader.setValue (0.6, juce::dontSendNotification);
    // Starts from the current style, so only the label and a 2-pixel thumb line differ from the
    // stock look.
    auto style = fader.getStyle();
    style.label = "2";
    style.thumbHeight = 2.0f;
    fader.setStyle (style);
    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto image = test_support::renderComponent (fader, scale);
        // Rendering at scale 2 doubles the image, so the width is 48 there.
        EXPECT_EQ (image.getWidth(), juce::roundToInt (24 * scale));
        EXPECT_GT (test_support::countInk (image), 0);
        // juce::String (scale, 0) prints no decimals, so the files end in -1x and -2x.
        test_support::saveImage (image, "VerticalSlider-default-" + juce::String (scale, 0) + "x");
    }
}

// The thumb sits on a track of 12 x 100 at (0, 0); the range is 0..1 and the fader at 0.3.
class DepthThumbTest : public ::testing::Test
{
protected:
    // The track fills the component, so the fader's base value 0.3 maps to y = 100 - 30 = 70,
    // where the thumb sits at depth 0. Every callback appends to or counts in the fixture fields,
    // so tests can check both the number and the order of reports.
    void SetUp() override
    {
        thumb.setBounds (0, 0, 12, 100);
        thumb.trackArea = { 0.0f, 0.0f, 12.0f, 100.0f };
        thumb.baseValue = 0.3;
        thumb.railColour = juce::Colours::grey;
        thumb.depthColour = juce::Colours::orange;
        thumb.setThumbVisible (true);
        thumb.onDepthChange = [this] (double depth) { reported.push_back (depth); };
        thumb.onDragStart = [this] { ++starts; };
        thumb.onDragEnd = [this] { ++ends; };
        thumb.onHoverChange = [this] (bool hovered) { hovers.push_back (hovered); };
    }

    // Centre of the thumb's current square, used as a press point that is sure to hit it.
    juce::Point<float> thumbCentre() const { return thumb.thumbBounds().getCentre(); }

    DepthThumb thumb;
    std::vector<double> reported;
    std::vector<bool> hovers;
    int starts = 0, ends = 0;
};

TEST_F (DepthThumbTest, DragFollowsThePointerClampedToTheRemainingRange)
{
    struct Case
    {
        const char* name;
        float y;
        double depth;
    };
    // Depth is the dragged value minus the base 0.3, clamped so that their sum stays within 0..1.
    // The top gives 1 - 0.3 = 0.7, the bottom 0 - 0.3 = -0.3, and the middle 0.5 - 0.3 = 0.2.
    const Case cases[] = {
        { "above the track top", -50.0f, 0.7 },
        { "below the track bottom", 150.0f, -0.3 },
        { "at the track's middle", 50.0f, 0.2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case restarts from depth 0 with no reports, so press, drag and release together
        // must call onDepthChange exactly once.
        thumb.setDepth (0.0);
        reported.clear();
        MouseDriver mouse (thumb);
        mouse.press (thumbCentre());
        mouse.drag ({ 6.0f, c.y });
        mouse.release ({ 6.0f, c.y });
        EXPECT_NEAR (thumb.getDepth(), c.depth, 1e-9);
        ASSERT_EQ (reported.size(), 1u);
        EXPECT_NEAR (reported.back(), c.depth, 1e-9);
    }
    // One drag start and one drag end for each of the three cases.
    EXPECT_EQ (starts, 3);
    EXPECT_EQ (ends, 3);
}

TEST_F (DepthThumbTest, PressesOffTheThumbOrOnAHiddenThumbDoNothing)
{
    MouseDriver mouse (thumb);
    // The press at y = 5 misses the thumb, so the drag to y = 90 is ignored. The second drag
    // starts on the thumb, but only after it is hidden.
    mouse.dragAlong ({ 6.0f, 5.0f }, { 6.0f, 90.0f }); // the thumb is at y = 70
    thumb.setThumbVisible (false);
    mouse.dragAlong ({ 6.0f, 70.0f }, { 6.0f, 10.0f });
    EXPECT_TRUE (reported.empty());
    EXPECT_EQ (starts, 0);
    EXPECT_EQ (ends, 0);
}

TEST_F (DepthThumbTest, TrackWithoutHeightReportsNothing)
{
    // A track of zero height at y = 50 leaves no span to turn pointer travel into depth. The drag
    // must still start and end, and the depth must stay finite.
    thumb.trackArea = { 0.0f, 50.0f, 12.0f, 0.0f };
    MouseDriver mouse (thumb);
    mouse.press (thumbCentre());
    mouse.drag ({ 6.0f, 10.0f });
    mouse.drag ({ 6.0f, 90.0f });
    mouse.release ({ 6.0f, 90.0f });
    EXPECT_TRUE (reported.empty());
    EXPECT_EQ (starts, 1);
    EXPECT_EQ (ends, 1);
    EXPECT_TRUE (std::isfinite (thumb.getDepth()));
}

TEST_F (DepthThumbTest, SetDepthClampsAndCallsBackNothing)
{
    // Unlike dragging, setDepth clamps only to -1..1, not to the room left around the base value
    // 0.3, and it calls no callback. After the NaN the depth still reads -1.
    thumb.setDepth (3.0);
    EXPECT_DOUBLE_EQ (thumb.getDepth(), 1.0);
    thumb.setDepth (-3.0);
    EXPECT_DOUBLE_EQ (thumb.getDepth(), -1.0);
    thumb.setDepth (std::numeric_limits<double>::quiet_NaN());
    EXPECT_DOUBLE_EQ (thumb.getDepth(), -1.0);
    EXPECT_TRUE (reported.empty());
}

TEST_F (DepthThumbTest, TinyDepthDrawsNoBarAndTheThumbOnlyWhenShownAtZero)
{
    // A transparent rail leaves only the bar and the thumb as ink. A depth of 1e-10 counts as
    // zero: no bar is drawn, and the thumb is hidden unless showAtZero is set.
    thumb.railColour = juce::Colours::transparentBlack;
    thumb.setDepth (1e-10);
    EXPECT_EQ (test_support::countInk (test_support::renderComponent (thumb)), 0);

    thumb.showAtZero = true;
    const auto image = test_support::renderComponent (thumb);
    // Only the thumb: ink within its square around the fader's own height (y = 70).
    EXPECT_GT (test_support::countInk (image), 0);
    EXPECT_TRUE (thumb.thumbBounds().expanded (1.0f).contains (test_support::inkBounds (image).toFloat()));

    // Depth 0.4 above the base 0.3 runs the bar from value 0.3 at y = 70 up to 0.7 at y = 30. The
    // 2x render doubles these to 140 and 60.
    thumb.setDepth (0.4);
    const auto withBar = test_support::inkBounds (test_support::renderComponent (thumb, 2.0f));
    EXPECT_LT (withBar.getY(), 2 * 30) << "the bar reaches up to the thumb at 0.7";
    EXPECT_NEAR (withBar.getBottom(), 2 * 70, 1) << "and down to the fader's value at 0.3";
    test_support::saveImage (test_support::renderComponent (thumb, 2.0f), "DepthThumb-2x");
}

TEST_F (DepthThumbTest, HidingWhileHoveredReportsTheHoverEndOnce)
{
    MouseDriver mouse (thumb);
    // The thumb is hidden twice and the pointer then leaves, yet the hover end must be reported
    // only once.
    mouse.move (thumbCentre());
    ASSERT_TRUE (thumb.isHovered());
    thumb.setThumbVisible (false);
    thumb.setThumbVisible (false);
    mouse.exit();
    EXPECT_EQ (hovers, (std::vector<bool> { true, false }));
}

TEST_F (DepthThumbTest, DoubleClickOnTheThumbReportsTheDepth)
{
    thumb.setDepth (0.25);
    std::vector<double> depths;
    thumb.onDoubleClickDepth = [&] (double depth) { depths.push_back (depth); };
    MouseDriver mouse (thumb);
    // Off the thumb nothing is reported; on the thumb the current depth 0.25 is passed to the
    // callback.
    mouse.doubleClick ({ 6.0f, 5.0f }); // off the thumb
    mouse.doubleClick (thumbCentre());
    EXPECT_EQ (depths, (std::vector<double> { 0.25 }));
}
