/*
 * Checks how Rotary3DKnob draws and reacts to the mouse by rendering it to an image and reading
 * single pixels at points worked out from its geometry. The probe style gives each part of the
 * knob its own colour, so one pixel shows whether the track, the value arc, the body or the
 * pointer was drawn there. KnobTest sets up a 64-pixel knob at value 0 without a ring.
 * DepthRingTest sets up a 100-pixel knob at 0.5 with its modulation depth ring shown. MouseDriver
 * sends press, release and double-click events to the knob.
 */
#include "support/ComponentImages.h"
#include "support/MouseDriver.h"
#include "ui/kit/Rotary3DKnob.h"
#include "ui/kit/Styles.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ui_core;
using test_support::MouseDriver;

namespace
{
// Each part gets a colour far from the others, so a tolerance of 40 in coloursNear absorbs
// antialiasing without mixing up two parts.
const juce::Colour trackBlue { 0xff0000ff };
const juce::Colour arcRed { 0xffff0000 };
const juce::Colour bodyGrey { 0xff202020 };
const juce::Colour accentGreen { 0xff00ff00 };

Rotary3DKnobStyle probeStyle()
{
    Rotary3DKnobStyle s;
    s.trackColour = trackBlue;
    s.valueArcColour = arcRed;
    s.bodyColour = bodyGrey;
    s.accentColour = accentGreen;
    return s;
}

// A point at `distance` from (cx, cy) in the direction `angle` (clockwise from 12 o'clock).
juce::Point<int> polar (float cx, float cy, float distance, float angle)
{
    // The angle runs clockwise from 12 o'clock, so x grows with sin and y shrinks with cos,
    // because screen y points down. For example, from (32, 32) at distance 14 and angle 0 this
    // gives (32, 18), the pixel that pointerAtTop reads.
    return juce::Point<float> (cx + distance * std::sin (angle), cy - distance * std::cos (angle))
        .roundToInt();
}

// A range test rather than an exact colour, because the pointer's edges blend into the body when
// drawn.
bool greenish (juce::Colour c)
{
    return c.getGreen() > 150 && c.getRed() < 100 && c.getBlue() < 100;
}

constexpr float pi = juce::MathConstants<float>::pi;
} // namespace

// A 64-pixel knob without a ring: centre (32, 32), arc radius 30.5, body radius 23.04.
class KnobTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        knob.setStyle (probeStyle());
        knob.setBounds (0, 0, 64, 64);
        knob.setRange (0.0, 1.0, 0.0);
        knob.setValue (0.0, juce::dontSendNotification);
    }

    // (32, 2) lies 30 pixels above the centre, on the arc of radius 30.5 at 12 o'clock. Blue there
    // means the arc is empty at the top, and red means the value arc reaches at least the middle
    // of the sweep.
    juce::Colour arcAtTop() { return test_support::renderComponent (knob).getPixelAt (32, 2); }
    // The pointer's middle at the start angle (lower left) and at 12 o'clock.
    juce::Colour pointerAtStart()
    {
        // The angle -0.75 pi is the start of the sweep. With sin and cos of about -0.707, the
        // point lands near (22, 42).
        const auto p = polar (32.0f, 32.0f, 14.0f, -0.75f * pi);
        return test_support::renderComponent (knob).getPixelAt (p.x, p.y);
    }
    juce::Colour pointerAtTop() { return test_support::renderComponent (knob).getPixelAt (32, 18); }

    Rotary3DKnob knob;
};

// renderComponent draws at the given scale, and getCacheRenderCount goes up only when the cached
// body is drawn again. A scale of 1.005 is within 0.01 of 1.0, so the cache is kept.
TEST_F (KnobTest, CachedBodyIsReusedUntilTheScaleMovesByAHundredth)
{
    const auto renders = [&] (float scale)
    {
        test_support::renderComponent (knob, scale);
        return knob.getCacheRenderCount();
    };
    EXPECT_EQ (renders (1.0f), 1);
    EXPECT_EQ (renders (1.0f), 1);
    EXPECT_EQ (renders (1.005f), 1) << "a change below 0.01 keeps the cache";
    EXPECT_EQ (renders (2.0f), 2);
    EXPECT_EQ (renders (2.0f), 2);

    knob.setStyle (probeStyle()); // the same record changes nothing
    EXPECT_EQ (renders (2.0f), 2);
    // A new body colour and new bounds each make the cache stale, so each adds one render.
    auto other = probeStyle();
    other.bodyColour = juce::Colours::darkred;
    knob.setStyle (other);
    EXPECT_EQ (renders (2.0f), 3);
    knob.setBounds (0, 0, 70, 70);
    EXPECT_EQ (renders (2.0f), 4);
}

TEST_F (KnobTest, DisplayOverrideMovesTheArcButNotThePointer)
{
    EXPECT_TRUE (test_support::coloursNear (arcAtTop(), trackBlue, 40));
    EXPECT_TRUE (greenish (pointerAtStart()));

    // The override moves the value arc to the top, while the pointer stays at the start because it
    // follows the real value of 0.
    knob.setDisplayValueOverride (1.0);
    EXPECT_DOUBLE_EQ (knob.getDisplayValue(), 1.0);
    EXPECT_TRUE (test_support::coloursNear (arcAtTop(), arcRed, 40));
    EXPECT_TRUE (greenish (pointerAtStart()));
    EXPECT_FALSE (greenish (pointerAtTop()));

    knob.setDisplayValueOverride (std::nullopt);
    EXPECT_TRUE (test_support::coloursNear (arcAtTop(), trackBlue, 40));

    knob.setValue (0.5, juce::dontSendNotification);
    EXPECT_TRUE (greenish (pointerAtTop()));
    EXPECT_TRUE (test_support::coloursNear (arcAtTop(), arcRed, 40));
}

TEST_F (KnobTest, DisabledKnobShowsArcAndBodyButNoPointer)
{
    // A disabled knob leaves out the pointer, so the pixel at the start angle shows the grey body
    // instead.
    knob.setEnabled (false);
    EXPECT_FALSE (greenish (pointerAtStart()));
    EXPECT_TRUE (test_support::coloursNear (pointerAtStart(), bodyGrey, 16));
    EXPECT_TRUE (test_support::coloursNear (arcAtTop(), trackBlue, 40));
}

TEST_F (KnobTest, EmptyRangeLeavesTheArcEmptyAndThePointerAtTheStart)
{
    // The range has zero width, so the normalised value comes out as 0 rather than a division by
    // zero. That leaves the arc empty and the pointer at the start.
    knob.setRange (0.5, 0.5, 0.0);
    knob.setValue (0.5, juce::dontSendNotification);
    EXPECT_DOUBLE_EQ (knob.getNormalisedValue(), 0.0);
    EXPECT_TRUE (test_support::coloursNear (arcAtTop(), trackBlue, 40));
    EXPECT_TRUE (greenish (pointerAtStart()));
}

TEST (KnobSizeTest, SixtyPixelsUseTheSmallPointerAndSixtyOneTheNormalOne)
{
    // Rendered at 4x with the knob at 12 o'clock: the pointer is vertical, and its width is the
    // run of green pixels across its middle (small knobs 1.5 x 2 = 3 px, others 2 x 2 = 4 px).
    const auto pointerWidth = [] (int size)
    {
        Rotary3DKnob knob;
        knob.setStyle (probeStyle());
        knob.setBounds (0, 0, size, size);
        knob.setRange (0.0, 1.0, 0.0);
        knob.setValue (0.5, juce::dontSendNotification);
        const auto image = test_support::renderComponent (knob, 4.0f);
        const auto centre = 4.0f * (float) size / 2.0f;
        // This row is 0.61 x 0.36 of the size above the centre, at 4x scale. For size 60, y =
        // round (120 - 52.7) = 67.
        const auto y = juce::roundToInt (centre - 4.0f * 0.61f * 0.36f * (float) size);
        int run = 0;
        // Every green pixel in the row is counted. The pointer is the only green on that row, so
        // the count is its width.
        for (int x = 0; x < image.getWidth(); ++x)
            run += greenish (image.getPixelAt (x, y)) ? 1 : 0;
        return run;
    };
    const auto small = pointerWidth (60);
    const auto normal = pointerWidth (61);
    EXPECT_NEAR (small, 12, 2);
    EXPECT_NEAR (normal, 16, 2);
}

// Only the width and the presence of some ink are checked. The saved images are there to be looked
// at.
TEST (KnobLookTest, RendersWithItsThemedStyleAndRingAtBothScales)
{
    Rotary3DKnob knob;
    knob.setStyle (styles::knob());
    knob.setBounds (0, 0, 80, 80);
    knob.setRange (0.0, 1.0, 0.0);
    knob.setValue (0.35, juce::dontSendNotification);
    knob.setDepthRingStyle (styles::modDepthRing());
    knob.getDepthRing()->setVisible (true);
    knob.getDepthRing()->setValue (0.3, juce::sendNotificationSync);
    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto image = test_support::renderComponent (knob, scale);
        EXPECT_EQ (image.getWidth(), juce::roundToInt (80 * scale));
        EXPECT_GT (test_support::countInk (image), 0);
        test_support::saveImage (image, "Rotary3DKnob-ring-" + juce::String (scale, 0) + "x");
    }
}

// A 100-pixel knob with its ring: the ring's centre is (50, 50), its radius (100 - 14) / 2 + 1 = 44.
class DepthRingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        knob.setBounds (0, 0, 100, 100);
        knob.setRange (0.0, 1.0, 0.0);
        knob.setValue (0.5, juce::dontSendNotification);
        knob.ensureDepthRing();
        ring = knob.getDepthRing();
        ring->setVisible (true);
    }

    Rotary3DKnob knob;
    ModDepthRing* ring = nullptr;
};

TEST_F (DepthRingTest, CreatedHiddenAtDepthZeroAndOnlyOnce)
{
    Rotary3DKnob fresh;
    fresh.setBounds (0, 0, 100, 100);
    fresh.ensureDepthRing();
    auto* first = fresh.getDepthRing();
    fresh.ensureDepthRing();
    EXPECT_EQ (fresh.getDepthRing(), first);
    EXPECT_FALSE (first->isVisible());
    EXPECT_DOUBLE_EQ (first->getValue(), 0.0);
    EXPECT_FLOAT_EQ (first->getRadius(), 44.0f);
}

TEST_F (DepthRingTest, DepthFromPositionFollowsTheSweep)
{
    struct Case
    {
        const char* name;
        float base;
        float angle; // clockwise from 12 o'clock
        double depth;
    };
    // Depth is the normalised position under the point minus the base value. The sweep of 1.5 pi
    // runs from -0.75 pi to 0.75 pi. At 3 o'clock, (0.5 + 0.75) / 1.5 = 0.833, and 0.833 - 0.5
    // gives 1/3. With a base of 0.9, the end gives 1 - 0.9 = 0.1 and the start gives -0.9.
    const Case cases[] = {
        { "12 o'clock is the knob's own value", 0.5f, 0.0f, 0.0 },
        { "the sweep's end", 0.5f, 0.75f * pi, 0.5 },
        { "the sweep's start", 0.5f, -0.75f * pi, -0.5 },
        { "3 o'clock", 0.5f, 0.5f * pi, 1.0 / 3.0 },
        { "just past the end snaps to the end", 0.5f, 0.85f * pi, 0.5 },
        { "near 6 o'clock on the right snaps to the start", 0.5f, 0.95f * pi, -0.5 },
        { "near 6 o'clock on the left snaps to the end", 0.5f, -0.95f * pi, 0.5 },
        { "end with the knob at 0.9", 0.9f, 0.75f * pi, 0.1 },
        { "start with the knob at 0.9", 0.9f, -0.75f * pi, -0.9 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ring->setBaseValue (c.base);
        const auto p = polar (50.0f, 50.0f, 44.0f, c.angle).toFloat();
        EXPECT_NEAR (ring->depthFromPosition (p), c.depth, 0.02);
    }
    // The centre has no angle, so depthFromPosition gives back the current depth of 0.3.
    ring->setValue (0.3, juce::dontSendNotification);
    EXPECT_DOUBLE_EQ (ring->depthFromPosition ({ 50.0f, 50.0f }), 0.3) << "the centre keeps the depth";
}

TEST_F (DepthRingTest, HitTestIsTheBandAroundTheSweep)
{
    struct Case
    {
        const char* name;
        float distance, angle;
        bool hits;
    };
    // The ring's radius is 44. A point at 51 still hits and one at 53 misses, which puts the
    // tolerance between 7 and 9 pixels. The 6 o'clock gap is outside the sweep.
    const Case cases[] = {
        { "on the ring at the top", 44.0f, 0.0f, true }, { "inside the tolerance", 51.0f, 0.5f * pi, true },
        { "inside the knob", 30.0f, 0.0f, false },       { "outside the tolerance", 53.0f, 0.0f, false },
        { "the gap at 6 o'clock", 44.0f, pi, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto p = polar (50.0f, 50.0f, c.distance, c.angle);
        EXPECT_EQ (ring->hitTest (p.x, p.y), c.hits);
    }
}

TEST_F (DepthRingTest, PressOnTheBandSetsTheDepthAndTheCentreReachesTheKnob)
{
    MouseDriver mouse (knob);
    // Pressing the end of the sweep on the ring sets the depth to about 0.5. The depth tooltip
    // shows while the button is held and is cleared on release.
    const auto end = polar (50.0f, 50.0f, 44.0f, 0.75f * pi).toFloat();
    mouse.press (end);
    EXPECT_NEAR (ring->getValue(), 0.5, 0.02);
    EXPECT_EQ (knob.getEffectiveTooltip(), "Modulation Depth: 50%");
    mouse.release (end);
    EXPECT_EQ (knob.getEffectiveTooltip(), "");

    knob.setTooltip ("Drive");
    int knobDrags = 0;
    knob.onDragStart = [&] { ++knobDrags; };
    // A press at the centre goes to the knob, not the ring: onDragStart fires, the knob's own
    // tooltip shows, and the depth stays at 0.5.
    mouse.press ({ 50.0f, 50.0f });
    EXPECT_EQ (knobDrags, 1);
    EXPECT_EQ (knob.getEffectiveTooltip(), "Drive");
    mouse.release ({ 50.0f, 50.0f });
    EXPECT_NEAR (ring->getValue(), 0.5, 0.02);

    mouse.doubleClick (end);
    EXPECT_DOUBLE_EQ (ring->getValue(), 0.0) << "a double-click returns the depth to 0";
}

TEST_F (DepthRingTest, TooltipFollowsEveryDepthChange)
{
    const struct
    {
        double depth;
        const char* text;
    } cases[] = { { -0.25, "Modulation Depth: -25%" },
                  { 0.404, "Modulation Depth: 40%" },
                  { 1.0, "Modulation Depth: 100%" } };
    for (const auto& c : cases)
    {
        // As a host would change it through an attachment.
        ring->setValue (c.depth, juce::sendNotificationSync);
        EXPECT_EQ (ring->getTooltip(), c.text);
    }
}

TEST_F (DepthRingTest, RingFollowsTheKnobValueAndInsetsTheKnob)
{
    knob.setValue (0.9, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (ring->getBaseValue(), 0.9f);

    // With a ring the body shrinks into the 86-pixel square at (7, 7): nothing of the knob is drawn
    // in the outer 7 pixels except the ring, which is hidden here.
    ring->setVisible (false);
    const auto ink = test_support::inkBounds (test_support::renderComponent (knob));
    EXPECT_GE (ink.getX(), 7);
    EXPECT_LE (ink.getRight(), 93);
}

TEST_F (KnobTest, DoubleClickOpensTheTextEntryUnlessTheOwnerTakesIt)
{
    knob.setValue (0.25, juce::dontSendNotification);
    // With no onDoubleClick set, a double-click opens the text entry. Closing it with finish
    // (false) leaves the value at 0.25.
    MouseDriver (knob).doubleClick ({ 32.0f, 32.0f });
    ASSERT_TRUE (knob.textEntry.isActive());
    knob.textEntry.finish (false);
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.25);

    int calls = 0;
    // Once onDoubleClick is set, the owner takes the double-click and the text entry stays closed.
    knob.onDoubleClick = [&] { ++calls; };
    MouseDriver (knob).doubleClick ({ 32.0f, 32.0f });
    EXPECT_EQ (calls, 1);
    EXPECT_FALSE (knob.textEntry.isActive());
}
