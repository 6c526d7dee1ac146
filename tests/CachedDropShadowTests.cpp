/*
 * Checks ui_core::drawCachedDropShadow pixel for pixel against juce::DropShadow::drawForPath. Each
 * case renders into a cleared 160 by 110 ARGB image scaled by 1 or 2 and clipped in logical
 * coordinates, then counts every pixel whose ARGB value differs, and only zero passes. The cases
 * share one box, so the cache must tell them apart by corner radius, blur radius and offset. Later
 * tests cover a partial repaint, drawing again after more than cachedDropShadowCapacity other
 * outlines, and skipping the area an opaque fill will cover.
 */
#include "ui/kit/CachedDropShadow.h"

#include <gtest/gtest.h>

// The cached shadow must be the shadow JUCE draws, for every outline, radius and offset, however
// often the same size comes back and whichever part of it is repainted.
namespace
{
struct ShadowCase
{
    const char* name;
    float cornerRadius;
    int radius;
    juce::Point<int> offset;
};

juce::Path outlineFor (const ShadowCase& c)
{
    juce::Path outline;
    const juce::Rectangle<float> box (30.0f, 25.0f, 100.0f, 60.0f);
    if (c.cornerRadius > 0.0f)
        outline.addRoundedRectangle (box, c.cornerRadius);
    else
        outline.addRectangle (box);
    return outline;
}

const auto shadowColour = juce::Colours::black.withAlpha (0.6f);

// The clip is applied after the scale transform, so it is given in unscaled units: at 2x,
// everything covers the whole 320 by 220 image.
template <typename Draw>
juce::Image render (float scale, juce::Rectangle<int> clip, Draw&& draw)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt (160 * scale), juce::roundToInt (110 * scale),
                       true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.reduceClipRegion (clip);
    draw (g);
    return image;
}

// Compares packed ARGB values exactly over area, with no tolerance.
int countDifferingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int differing = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt (x, y).getARGB() != b.getPixelAt (x, y).getARGB())
                ++differing;
    return differing;
}

// All share their bounds, so an entry found by size alone would draw the wrong shadow for the rest.
const ShadowCase cases[] = {
    { "square", 0.0f, 8, { 0, 0 } },
    { "rounded", 12.0f, 8, { 0, 0 } },
    { "roundedWiderBlur", 12.0f, 14, { 0, 0 } },
    { "roundedDropped", 12.0f, 8, { 0, 4 } },
    { "roundedShifted", 12.0f, 8, { 3, -2 } },
};
const juce::Rectangle<int> everything (0, 0, 160, 110);
} // namespace

TEST (CachedDropShadow, MatchesTheFrameworkShadowAtOneAndTwiceScaleForEachOutlineRadiusAndOffset)
{
    for (const auto scale : { 1.0f, 2.0f })
    {
        for (int pass = 0; pass < 2; ++pass) // the second pass draws every one from the cache
        {
            for (const auto& c : cases)
            {
                SCOPED_TRACE (testing::Message() << c.name << " at " << scale << "x, pass " << pass);
                const auto outline = outlineFor (c);
                const auto expected =
                    render (scale, everything,
                            [&] (juce::Graphics& g) {
                                juce::DropShadow (shadowColour, c.radius, c.offset).drawForPath (g, outline);
                            });
                const auto cached =
                    render (scale, everything,
                            [&] (juce::Graphics& g) {
                                ui_core::drawCachedDropShadow (g, outline, shadowColour, c.radius, c.offset);
                            });
                EXPECT_EQ (countDifferingPixels (expected, cached, expected.getBounds()), 0);
            }
        }
    }
}

TEST (CachedDropShadow, APartialRepaintDrawsThePixelsOfAFullOne)
{
    // cases[3] is dropped 4 pixels down, pushing its shadow across the strip just below the box's
    // bottom edge at y = 85.
    const auto& c = cases[3];
    const auto outline = outlineFor (c);
    const auto full =
        render (1.0f, everything,
                [&] (juce::Graphics& g)
                { ui_core::drawCachedDropShadow (g, outline, shadowColour, c.radius, c.offset); });
    // A strip across the shadow's lower edge, where a shadow blurred only around the repainted area
    // would come out fainter.
    const juce::Rectangle<int> strip (20, 82, 120, 12);
    const auto partial =
        render (1.0f, strip,
                [&] (juce::Graphics& g)
                { ui_core::drawCachedDropShadow (g, outline, shadowColour, c.radius, c.offset); });
    // Guards against a blank strip: (80, 90) lies below the box, inside the shadow, and must be
    // shaded.
    EXPECT_GT (full.getPixelAt (80, 90).getAlpha(), 0);
    EXPECT_EQ (countDifferingPixels (full, partial, strip), 0);
}

TEST (CachedDropShadow, AnOutlineDrawnAgainAfterTheCacheTurnedOverIsStillItsOwnShadow)
{
    const auto& first = cases[1];
    const auto expected = render (
        1.0f, everything,
        [&] (juce::Graphics& g)
        { juce::DropShadow (shadowColour, first.radius, first.offset).drawForPath (g, outlineFor (first)); });
    // The image is discarded, and this draw serves only to store the first outline in the cache.
    render (
        1.0f, everything,
        [&] (juce::Graphics& g)
        { ui_core::drawCachedDropShadow (g, outlineFor (first), shadowColour, first.radius, first.offset); });
    // The bound is inclusive, giving capacity + 1 rectangles with widths from 20 to 20 + capacity,
    // each a new size.
    for (int i = 0; i <= ui_core::cachedDropShadowCapacity; ++i)
    {
        juce::Path other;
        other.addRectangle (10.0f, 10.0f, 20.0f + (float) i, 20.0f);
        render (1.0f, everything,
                [&] (juce::Graphics& g) { ui_core::drawCachedDropShadow (g, other, shadowColour, 4, {}); });
    }
    const auto again = render (
        1.0f, everything,
        [&] (juce::Graphics& g)
        { ui_core::drawCachedDropShadow (g, outlineFor (first), shadowColour, first.radius, first.offset); });
    EXPECT_EQ (countDifferingPixels (expected, again, expected.getBounds()), 0);
}

// A panel filled opaquely over its shadow looks the same whether or not the shadow under the fill
// was composited: only the shadow outside the outline and under its antialiased edge shows.
TEST (CachedDropShadow, AnOpaqueFillOverTheShadowLooksAsItDidWithTheWholeShadowBeneath)
{
    const auto fillColour = juce::Colour (0xff202428);
    for (const auto scale : { 1.0f, 2.0f })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << c.name << " at " << scale << "x");
            const auto outline = outlineFor (c);
            // With skipCovered true the shadow may leave out what the outline covers. The opaque
            // fill drawn after it must hide any difference, so both images must match exactly.
            const auto paint = [&] (bool skipCovered)
            {
                return render (scale, everything,
                               [&] (juce::Graphics& g)
                               {
                                   ui_core::drawCachedDropShadow (g, outline, shadowColour, c.radius,
                                                                  c.offset, skipCovered);
                                   g.setColour (fillColour);
                                   g.fillPath (outline);
                               });
            };
            const auto whole = paint (false);
            EXPECT_EQ (countDifferingPixels (whole, paint (true), whole.getBounds()), 0);
        }
    }
}
