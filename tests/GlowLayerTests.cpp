/*
 * Checks the glow drawn behind a curve. Its image covers the plot plus a margin at half resolution
 * and is drawn back scaled by 2. Layer state carries across calls. configureGlow restarts
 * refreshFrames when width, spread or spread scale change, and each drawGlow uses one frame. The
 * layer's image object is reused while the plot stays where it is.
 */
#include "support/ComponentImages.h"
#include "ui/curve_editor/GlowLayer.h"

#include <gtest/gtest.h>

namespace
{
// Sets the five look fields directly, so the geometry tests need no configureGlow call.
ui_core::GlowLayer layerOf (float width, float spread, float spreadScale, float intensity = 0.716f,
                            float alpha = 1.0f)
{
    ui_core::GlowLayer layer;
    layer.width = width;
    layer.spread = spread;
    layer.spreadScale = spreadScale;
    layer.intensity = intensity;
    layer.alpha = alpha;
    return layer;
}
} // namespace

TEST (GlowLayerTest, GeometryAroundThePlot)
{
    // A margin of 50 grows the 400 x 300 plot to the drawn 500 x 400 area at (50, 30). The image
    // covers that area at half size, 250 x 200.
    const auto g = ui_core::glowGeometry (layerOf (2.0f, 24.0f, 1.0f), { 100.0f, 80.0f, 400.0f, 300.0f });
    EXPECT_FLOAT_EQ (g.margin, 50.0f);
    EXPECT_EQ (g.imageWidth, 250);
    EXPECT_EQ (g.imageHeight, 200);
    EXPECT_EQ (g.drawn, juce::Rectangle<float> (50.0f, 30.0f, 500.0f, 400.0f));

    // An empty plot still gets an image of at least one pixel.
    const auto empty = ui_core::glowGeometry (layerOf (0.0f, 24.0f, 1.0f), {});
    EXPECT_EQ (empty.imageWidth, 1);
    EXPECT_EQ (empty.imageHeight, 1);
}

TEST (GlowLayerTest, BlurRadiusFollowsTheWholePixelsOfTheWidth)
{
    struct Case
    {
        float width;
        int radius;
    };
    // The cases pin a lower limit of 2 and an upper limit of 31, and show 3.5 dropping to 3 while
    // 3.9995 counts as 4.
    for (const auto& c :
         { Case { 1.5f, 2 }, Case { 2.0f, 2 }, Case { 3.5f, 3 }, Case { 3.9995f, 4 }, Case { 40.0f, 31 } })
    {
        SCOPED_TRACE (c.width);
        EXPECT_EQ (ui_core::glowBlurRadius (c.width), c.radius);
    }
}

TEST (GlowLayerTest, StrokeWidthGrowsWithIntensityAndNeverVanishes)
{
    // k = max(alpha * intensity, 0.01): no intensity still strokes at 0.808 of the width.
    EXPECT_FLOAT_EQ (ui_core::glowGeometry (layerOf (2.0f, 12.0f, 1.0f, 0.0f), {}).strokeWidth,
                     0.808f * 2.0f);
    // With alpha 0.5 and intensity 1, k is 0.5, so the width is (0.8 * 0.5 + 0.8) * 2 = 2.4.
    EXPECT_FLOAT_EQ (ui_core::glowGeometry (layerOf (2.0f, 12.0f, 1.0f, 1.0f, 0.5f), {}).strokeWidth,
                     (0.8f * 0.5f + 0.8f) * 2.0f);
}

TEST (GlowLayerTest, AChangedExtentAnimatesAndTheImageIsReusedUntilThePlotMoves)
{
    ui_core::GlowLayer layer;
    ui_core::configureGlow (layer, juce::Colours::red, 2.0f, 0.716f, 24.0f, 1.0f, 1.0f);
    EXPECT_EQ (layer.refreshFrames, ui_core::glowRefreshFrames); // the width moved from its default

    juce::Path diagonal;
    diagonal.startNewSubPath (100.0f, 380.0f);
    diagonal.lineTo (500.0f, 80.0f);
    const juce::Rectangle<float> plot (100.0f, 80.0f, 400.0f, 300.0f);
    const auto image = test_support::renderDrawing (
        600, 460, 1.0f, [&] (juce::Graphics& g) { drawGlow (g, layer, diagonal, plot); });
    // The draw used up one refresh frame, and the radius of 2 matches glowBlurRadius for a width
    // of 2.
    EXPECT_EQ (layer.refreshFrames, ui_core::glowRefreshFrames - 1);
    EXPECT_EQ (layer.blurRadius, 2);
    // The pixel buffer address is kept to show that a later draw reuses the same image.
    const auto* pixels = layer.image.getPixelData();

    // Only a change of width, spread or spread scale restarts the frames; colour and intensity do not.
    ui_core::configureGlow (layer, juce::Colours::blue, 2.0f, 0.2f, 24.0f, 1.0f, 0.5f);
    EXPECT_EQ (layer.refreshFrames, ui_core::glowRefreshFrames - 1);
    test_support::renderDrawing (600, 460, 1.0f,
                                 [&] (juce::Graphics& g) { drawGlow (g, layer, diagonal, plot); });
    // The plot is the same, so the image is reused and the frame count was not restarted by the
    // new colour or intensity.
    EXPECT_EQ (layer.image.getPixelData(), pixels);

    // The glow is red around the line, reaches past the plot's corner and is not clipped to the plot.
    const auto onLine = test_support::pixelAt (image, 300, 230);
    EXPECT_GT (onLine.getAlpha(), 0);
    EXPECT_GT (onLine.getRed(), onLine.getBlue());
    EXPECT_GT (test_support::maxAlpha (image, { 502, 70, 6, 8 }), 0);
    EXPECT_EQ (test_support::maxAlpha (image, { 0, 0, 40, 40 }), 0);
}

TEST (GlowLayerTest, DrawsExactlyTheWholeImageStretched)
{
    // The glow is drawn only where its image has ink; the pixels must be those of drawing it whole.
    juce::Path curve;
    curve.startNewSubPath (20.0f, 180.0f);
    curve.quadraticTo (150.0f, -60.0f, 280.0f, 170.0f);
    const juce::Rectangle<float> plot (20.0f, 20.0f, 260.0f, 160.0f);
    // The match must hold at both 1x and 2x output scale.
    for (const auto scale : { 1.0f, 2.0f })
    {
        ui_core::GlowLayer layer;
        ui_core::configureGlow (layer, juce::Colours::orange, 2.5f, 0.7f, 12.0f, 1.0f, 1.0f);
        const auto background = [] (juce::Graphics& g) { g.fillAll (juce::Colours::darkslategrey); };
        const auto drawn = test_support::renderDrawing (300, 200, scale,
                                                        [&] (juce::Graphics& g)
                                                        {
                                                            background (g);
                                                            drawGlow (g, layer, curve, plot);
                                                        });
        // The reference draws the layer's whole image, scaled by 2 and moved to imageBounds, with
        // high-quality resampling.
        const auto whole = test_support::renderDrawing (
            300, 200, scale,
            [&] (juce::Graphics& g)
            {
                background (g);
                g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
                g.drawImageTransformed (layer.image, juce::AffineTransform::scale (2.0f).translated (
                                                         layer.imageBounds.getX(), layer.imageBounds.getY()));
            });
        EXPECT_TRUE (test_support::sameImages (drawn, whole)) << scale << "x";
        // More than 1000 inked pixels rule out both images being plain background.
        EXPECT_GT (test_support::countInk (drawn, juce::Colours::darkslategrey), 1000);
    }
}
