#include "support/ComponentImages.h"
#include "support/DefaultTheme.h"
#include "ui/curve_editor/CachedStroke.h"
#include "ui/curve_editor/SolidImageSplit.h"
#include "ui/curve_editor/WaveformVisualizer.h"
#include "ui/kit/Styles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <vector>

// The curve display draws its static layers from cached images in cheaper ways than one blend of the
// whole image; each must leave exactly the pixels the plain drawing leaves, over any destination.
namespace
{
constexpr int width = 120, height = 70;

// A destination that makes every blend show: colour and alpha vary across it.
juce::Image patternedDestination (int scale)
{
    juce::Image image (juce::Image::ARGB, width * scale, height * scale, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    juce::ColourGradient gradient (juce::Colour (0x40ff2000), 0.0f, 0.0f, juce::Colour (0xf00030ff),
                                   (float) image.getWidth(), (float) image.getHeight(), false);
    gradient.addColour (0.5, juce::Colour (0x9020c040));
    g.setGradientFill (gradient);
    g.fillAll();
    return image;
}

juce::Image drawOverPattern (int scale, const std::function<void (juce::Graphics&)>& draw)
{
    auto image = patternedDestination (scale);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) scale));
    draw (g);
    return image;
}

// A background layer as the display builds one: a rounded fill, antialiased translucent grid lines
// at fractional positions, one-pixel lines and a border.
juce::Image backgroundLayer (int scale, juce::Colour fill)
{
    juce::Image image (juce::Image::ARGB, width * scale, height * scale, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) scale));
    const juce::Rectangle<float> content (2.0f, 1.0f, (float) width - 4.0f, (float) height - 2.0f);
    g.setColour (fill);
    g.fillRoundedRectangle (content, 6.0f);
    g.setColour (juce::Colours::grey.withAlpha (0.6f));
    for (int i = 1; i < 5; ++i)
    {
        g.drawLine (content.getX(), 1.0f + (float) i * 13.3f, content.getRight(), 1.0f + (float) i * 13.3f,
                    1.0f);
        g.drawLine (2.0f + (float) i * 23.7f, content.getY(), 2.0f + (float) i * 23.7f, content.getBottom(),
                    1.0f);
    }
    g.setColour (juce::Colours::white.withAlpha (0.1f));
    g.fillRect (juce::Rectangle<float> (61.0f, content.getY(), 1.0f, content.getHeight()));
    g.fillRect (juce::Rectangle<float> (content.getX(), 35.0f, content.getWidth(), 1.0f));
    g.setColour (juce::Colours::lightgrey);
    g.drawRoundedRectangle (content.reduced (0.5f), 5.5f, 1.0f);
    return image;
}

TEST (SolidImageSplitTest, DrawsExactlyTheWholeImage)
{
    const auto fill = juce::Colour (0xff1d2433);
    for (const auto scale : { 1, 2, 3 })
    {
        SCOPED_TRACE (scale);
        const auto layer = backgroundLayer (scale, fill);
        const auto split = ui_core::splitAroundSolid (layer, scale, fill);
        // The fill covers most of the layer, so nearly nothing is blended.
        EXPECT_GT (split.solid.getWidth(), width / 2);
        EXPECT_GT (split.solid.getHeight(), height / 2);

        const auto whole = drawOverPattern (
            scale, [&] (juce::Graphics& g)
            { g.drawImageTransformed (layer, juce::AffineTransform::scale (1.0f / (float) scale)); });
        const auto drawn =
            drawOverPattern (scale, [&] (juce::Graphics& g) { ui_core::drawSplit (g, split, scale); });
        EXPECT_TRUE (test_support::sameImages (whole, drawn));
        if (scale == 2)
            test_support::saveImage (drawn, "curve-display-background-split-2x");
    }
}

juce::Path wave (float phase)
{
    juce::Path path;
    for (int i = 0; i <= 300; ++i)
    {
        const auto x = 6.0f + (float) i * ((float) width - 12.0f) / 300.0f;
        const auto y = (float) height / 2.0f + 28.0f * std::sin (phase + (float) i * 0.05f);
        if (i == 0)
            path.startNewSubPath (x, y);
        else
            path.lineTo (x, y);
    }
    return path;
}

TEST (CachedStrokeTest, DrawsExactlyTheStroke)
{
    struct Case
    {
        juce::Colour colour;
        float strokeWidth;
    };
    // An opaque curve and a translucent lane.
    for (const auto& c : { Case { juce::Colours::white, 2.0f }, Case { juce::Colour (0xb3add8e6), 1.75f } })
        for (const auto scale : { 1, 2 })
        {
            SCOPED_TRACE (juce::String (c.strokeWidth) + " at " + juce::String (scale));
            const juce::PathStrokeType stroke (c.strokeWidth, juce::PathStrokeType::curved,
                                               juce::PathStrokeType::rounded);
            ui_core::CachedStroke cache;
            // The second path is drawn over the first one's image, which must be cleared where it had ink.
            for (const auto phase : { 0.0f, 2.0f })
            {
                const auto path = wave (phase);
                cache.render (path, c.colour, stroke, { 0, 0, width, height }, (float) scale);
                const auto direct = drawOverPattern (scale,
                                                     [&] (juce::Graphics& g)
                                                     {
                                                         g.setColour (c.colour);
                                                         g.strokePath (path, stroke);
                                                     });
                const auto cached = drawOverPattern (scale, [&] (juce::Graphics& g) { cache.draw (g); });
                EXPECT_TRUE (test_support::sameImages (direct, cached)) << "phase " << phase;
            }
        }
}
} // namespace

namespace
{
class ThemedDisplayCache : public test_support::DefaultThemeTest
{
};
} // namespace

TEST_F (ThemedDisplayCache, TheSplitBackgroundLeavesThePixelsOfTheWholeImage)
{
    // The first paint of a background draws its whole image, later ones draw it split.
    auto style = ui_core::styles::visualizer();
    style.glowEnabled = false;
    std::vector<float> lane (1024);
    for (std::size_t i = 0; i < lane.size(); ++i)
        lane[i] = 0.5f + 0.4f * std::sin (7.0f * (float) i / 1023.0f);
    for (const auto scale : { 1.0f, 2.0f, 3.0f })
    {
        ui_core::WaveformVisualizer display;
        display.setStyle (style);
        display.setSize (320, 180);
        display.setCurvePoints ({ { -1.0, -1.0 }, { 1.0, 1.0 } });
        display.setLanePreview (lane);
        const auto first = test_support::renderComponent (display, scale);
        const auto second = test_support::renderComponent (display, scale);
        EXPECT_EQ (display.getBackgroundRenderCount(), 1);
        EXPECT_TRUE (test_support::sameImages (first, second)) << scale;
    }
}

TEST_F (ThemedDisplayCache, AResizeOnEveryFrameDrawsWithoutCachesAndLeavesTheCachedPixels)
{
    // An animated layout resizes the display before each paint: its frames are drawn straight into
    // the context, and the first paint at a settled size caches again, with the same pixels.
    auto style = ui_core::styles::visualizer();
    style.glowEnabled = false;
    std::vector<double> table (2048);
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = std::tanh (3.0 * (2.0 * (double) i / 2047.0 - 1.0));
    const std::atomic<std::uint64_t> version { 1 };
    std::vector<float> lane (1024);
    for (std::size_t i = 0; i < lane.size(); ++i)
        lane[i] = 0.5f + 0.4f * std::sin (7.0f * (float) i / 1023.0f);
    for (const auto scale : { 1.0f, 2.0f })
    {
        ui_core::WaveformVisualizer display;
        display.setStyle (style);
        display.setLiveCurveSource (table.data(), &version, (int) table.size());
        display.setLanePreview (lane);
        display.setSize (320, 180);
        test_support::renderComponent (display, scale);
        ASSERT_EQ (display.getBackgroundRenderCount(), 1);
        juce::Image frame;
        for (const auto height : { 170, 160, 150 })
        {
            display.setSize (320, height);
            frame = test_support::renderComponent (display, scale);
        }
        EXPECT_EQ (display.getBackgroundRenderCount(), 1) << "no image for the frames, scale " << scale;
        const auto settled = test_support::renderComponent (display, scale);
        EXPECT_EQ (display.getBackgroundRenderCount(), 2) << scale;
        // Only the rounded corners' edge pixels may round differently, by one step, when the corner
        // mask is blended from an image instead of filled.
        ASSERT_EQ (frame.getBounds(), settled.getBounds());
        int differing = 0;
        for (int y = 0; y < frame.getHeight(); ++y)
            for (int x = 0; x < frame.getWidth(); ++x)
                if (frame.getPixelAt (x, y) != settled.getPixelAt (x, y))
                {
                    ++differing;
                    EXPECT_TRUE (
                        test_support::coloursNear (frame.getPixelAt (x, y), settled.getPixelAt (x, y), 1))
                        << x << ", " << y << " at scale " << scale;
                }
        EXPECT_LT (differing, 40) << scale;
        // A single resize of a settled display caches at once.
        display.setSize (320, 140);
        test_support::renderComponent (display, scale);
        EXPECT_EQ (display.getBackgroundRenderCount(), 3) << scale;
    }
}
