/*
 * Draws the display's inner-edge shading and the mask outside its rounded corners, either straight
 * into the context while the display is painting directly or through a cached image at the device
 * pixel scale. BezelOverlay::paint chooses the route and reads the display's style, contentBounds
 * and bezelCache. paintBezelShading and paintBezelMask do the drawing for both routes. The cache
 * is rebuilt when invalidateCaches clears it or when the pixel scale moves by the tolerance or
 * more.
 */
#include "ui/curve_editor/BezelOverlay.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace ui_core
{
namespace
{
// Pixel-scale change below which the cached bezel image is reused.
constexpr float bezelScaleTolerance = 0.01f;
// Gradient stops of the smoothstep fall-off from the edge inwards.
constexpr int profileSteps = 8;

// One minus smoothstep: t = 0 gives 1, 0.25 gives 0.84375, 0.5 gives 0.5, 1 gives 0.
float smoothFall (float t)
{
    return 1.0f - (3.0f - 2.0f * t) * t * t;
}
} // namespace

WaveformVisualizer::BezelOverlay::BezelOverlay (WaveformVisualizer& owner)
    : display (owner)
{
    setInterceptsMouseClicks (false, false);
    // Above the bias dot and the anchor handles, which are added later.
    setAlwaysOnTop (true);
}

void WaveformVisualizer::BezelOverlay::paint (juce::Graphics& g)
{
    const auto& style = display.style;
    if (!style.bezelShadingEnabled && !style.cornerMaskEnabled)
        return;
    if (display.paintingDirect)
    {
        if (style.bezelShadingEnabled)
            display.paintBezelShading (g);
        if (style.cornerMaskEnabled)
            display.paintBezelMask (g);
        return;
    }
    auto& cache = display.bezelCache;
    // Never below 1, so the image is not built coarser than logical pixels.
    const auto scale = std::max (g.getInternalContext().getPhysicalPixelScaleFactor(), 1.0f);
    if (!cache.valid || std::abs (cache.scale - scale) >= bezelScaleTolerance)
    {
        // A zero-sized display leaves an empty image but still marks the cache valid, so this is
        // not retried on every paint.
        if (display.getWidth() < 1 || display.getHeight() < 1)
        {
            cache.image = {};
        }
        else
        {
            // Physical-pixel size, e.g. 300x150 at scale 2 gives 600x300, cleared to transparent.
            cache.image = juce::Image (
                juce::Image::ARGB, juce::roundToInt ((float) display.getWidth() * scale),
                juce::roundToInt ((float) display.getHeight() * scale), true, juce::SoftwareImageType());
            juce::Graphics ig (cache.image);
            // Lets the painting helpers work in logical coordinates.
            ig.addTransform (juce::AffineTransform::scale (scale));
            if (style.bezelShadingEnabled)
                display.paintBezelShading (ig);
            if (style.cornerMaskEnabled)
                display.paintBezelMask (ig);
        }
        cache.scale = scale;
        cache.valid = true;
    }
    if (!cache.image.isValid() || g.getClipBounds().isEmpty())
        return;
    // Inside the bezel's depth and the corners the image is clear: blending it there would leave
    // the pixels as they are, at the cost of a whole-display blend on every paint.
    const auto inset =
        std::max ({ style.bezelShadingEnabled ? style.bezelWidth : 0.0f, style.cornerRadius, 0.0f }) + 1.0f;
    // Example: content 0,0,300,150 with bezel width 10 and corner 12 gives inset 13, then
    // 13,13,274,124, shrunk by one more pixel to 14,14,272,122 to stay clear of partial pixels.
    const auto clear = display.contentBounds.reduced (inset).getSmallestIntegerContainer().reduced (1);
    juce::Graphics::ScopedSaveState saved (g);
    if (!clear.isEmpty())
        g.excludeClipRegion (clear);
    // Scales the physical-pixel image back to logical size.
    g.drawImageTransformed (cache.image, juce::AffineTransform::scale (1.0f / cache.scale));
}

void WaveformVisualizer::paintBezelShading (juce::Graphics& g) const
{
    const auto [x, y, w, h] = std::tuple (contentBounds.getX(), contentBounds.getY(),
                                          contentBounds.getWidth(), contentBounds.getHeight());
    if (w <= 0.0f || h <= 0.0f)
        return;
    const auto half = std::min (w, h) / 2.0f;
    // Bezel depth, capped at half the short side so opposite strips never overlap.
    const auto d = std::min (half, style.bezelWidth);
    const auto a = style.bezelStrength;
    if (d < 1.0f || a <= 0.0f)
        return;
    juce::Graphics::ScopedSaveState saved (g);
    const auto c = std::max (std::min (half, style.cornerRadius), 0.0f);
    if (c > 0.0f)
    {
        juce::Path rounded;
        rounded.addRoundedRectangle (contentBounds, c);
        // Keeps the shading inside the rounded outline.
        g.reduceClipRegion (rounded);
    }
    // Straight strips stop where the corner squares begin, so each area is shaded once.
    const auto corner = std::max (d, c);
    // Ring radius: the corner radius, or the depth when corners are square.
    const auto e = c > 0.0f ? c : d;
    const auto shade = style.backgroundColour;
    const auto alphaOf = [&] (float alpha) { return shade.withAlpha (std::clamp (alpha, 0.0f, 1.0f)); };

    // Along each edge: full strength at the edge, fading to nothing at depth d.
    const auto edge = [&] (juce::Rectangle<float> strip, juce::Point<float> from, juce::Point<float> to)
    {
        if (strip.getWidth() <= 0.0f || strip.getHeight() <= 0.0f)
            return;
        // Full strength at the edge, clear at depth d, with seven smoothstep stops between.
        juce::ColourGradient gradient (alphaOf (a), from, alphaOf (0.0f), to, false);
        for (int i = 1; i < profileSteps; ++i)
        {
            const auto t = (float) i / (float) profileSteps;
            gradient.addColour (t, alphaOf (a * smoothFall (t)));
        }
        g.setGradientFill (gradient);
        g.fillRect (strip);
    };
    edge ({ x + corner, y, w - 2.0f * corner, d }, { x, y }, { x, y + d });
    edge ({ x + corner, y + h - d, w - 2.0f * corner, d }, { x, y + h }, { x, y + h - d });
    edge ({ x, y + corner, d, h - 2.0f * corner }, { x, y }, { x + d, y });
    edge ({ x + w - d, y + corner, d, h - 2.0f * corner }, { x + w, y }, { x + w - d, y });

    // Around each corner the same profile continues as a ring about the corner's inner centre.
    const auto cornerSquare = [&] (juce::Rectangle<float> square, juce::Point<float> centre)
    {
        // Radial gradient from the inner centre, clear, out to radius e at full strength.
        juce::ColourGradient gradient (alphaOf (0.0f), centre, alphaOf (a), centre.translated (e, 0.0f),
                                       true);
        // The ring stays clear up to e - d: with e 12 and d 10 that stop sits at 2/12.
        if (e - d > 0.0f)
            gradient.addColour ((e - d) / e, alphaOf (0.0f));
        for (int i = 1; i < profileSteps; ++i)
        {
            const auto fall = 1.0f - (float) i / (float) profileSteps;
            // Stop for fall f sits at 1 - f*d/e, e.g. f 0.5, d 10, e 12 gives about 0.583 at half
            // strength; clamping keeps it strictly inside the gradient's ends.
            const auto position = std::clamp (1.0f - fall * d / e, 0.001f, 0.999f);
            gradient.addColour (position, alphaOf (a * smoothFall (fall)));
        }
        g.setGradientFill (gradient);
        g.fillRect (square);
    };
    cornerSquare ({ x, y, corner, corner }, { x + e, y + e });
    cornerSquare ({ x + w - corner, y, corner, corner }, { x + w - e, y + e });
    cornerSquare ({ x, y + h - corner, corner, corner }, { x + e, y + h - e });
    cornerSquare ({ x + w - corner, y + h - corner, corner, corner }, { x + w - e, y + h - e });
}

void WaveformVisualizer::paintBezelMask (juce::Graphics& g) const
{
    if (contentBounds.getWidth() <= 0.0f || contentBounds.getHeight() <= 0.0f)
        return;
    // Everything outside the rounded content takes the panel colour, hiding glow and grid there.
    juce::Path mask;
    mask.addRectangle (getLocalBounds().toFloat());
    if (style.cornerRadius > 0.0f)
        mask.addRoundedRectangle (contentBounds, style.cornerRadius);
    else
        mask.addRectangle (contentBounds);
    // Even-odd filling leaves a hole where the content outline overlaps the outer rectangle.
    mask.setUsingNonZeroWinding (false);
    g.setColour (style.cornerMaskColour);
    g.fillPath (mask);
}
} // namespace ui_core
