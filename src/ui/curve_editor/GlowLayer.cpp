#include "ui/curve_editor/GlowLayer.h"

#include <algorithm>
#include <cmath>

namespace ui_core
{
namespace
{
// Image columns per strip of the ink outline.
constexpr int inkStripWidth = 16;
// Image pixels around the ink that the stretched draw still samples.
constexpr int samplingReach = 2;

// Where the image has ink, as column strips each as tall as its ink: a glow along a curve covers a
// small part of its image, and drawing the whole, mostly transparent image stretched costs most of a
// glowing paint. Transparent pixels leave the destination as it is, so drawing only within these
// strips gives the same pixels.
juce::RectangleList<int> inkStrips (const juce::Image& image)
{
    juce::RectangleList<int> strips;
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    for (int x0 = 0; x0 < data.width; x0 += inkStripWidth)
    {
        const auto x1 = std::min (x0 + inkStripWidth, data.width);
        int top = -1, bottom = -1;
        for (int y = 0; y < data.height; ++y)
        {
            const auto* pixel = data.getPixelPointer (x0, y);
            for (int x = x0; x < x1; ++x, pixel += data.pixelStride)
                if (reinterpret_cast<const juce::PixelARGB*> (pixel)->getAlpha() != 0)
                {
                    if (top < 0)
                        top = y;
                    bottom = y;
                    break;
                }
        }
        if (top >= 0)
            strips.add (juce::Rectangle<int> (x0, top, x1 - x0, bottom + 1 - top).expanded (samplingReach));
    }
    return strips;
}
} // namespace

int glowBlurRadius (float width) noexcept
{
    // The 0.001 keeps a width a rounding step below a whole number on that number.
    const auto e = (int) std::floor (width + 0.001f);
    return std::clamp (e, 2, 31);
}

GlowGeometry glowGeometry (const GlowLayer& layer, juce::Rectangle<float> plot)
{
    GlowGeometry g;
    g.margin = layer.width + layer.width * layer.spread * layer.spreadScale;
    g.imageWidth = std::max (1, (int) std::ceil (std::max (plot.getWidth() + 2.0f * g.margin, 0.0f) * 0.5f));
    g.imageHeight =
        std::max (1, (int) std::ceil (std::max (plot.getHeight() + 2.0f * g.margin, 0.0f) * 0.5f));
    g.drawn = { plot.getX() - g.margin, plot.getY() - g.margin, 2.0f * (float) g.imageWidth,
                2.0f * (float) g.imageHeight };
    const auto k = std::max (layer.alpha * layer.intensity, 0.01f);
    g.strokeWidth = (0.8f * k + 0.8f) * layer.width;
    g.blurRadius = glowBlurRadius (layer.width);
    return g;
}

void configureGlow (GlowLayer& layer, juce::Colour colour, float width, float intensity, float spread,
                    float spreadScale, float alpha)
{
    if (width != layer.width || spread != layer.spread || spreadScale != layer.spreadScale)
        layer.refreshFrames = glowRefreshFrames;
    layer.colour = colour;
    layer.width = width;
    layer.intensity = intensity;
    layer.spread = spread;
    layer.spreadScale = spreadScale;
    layer.alpha = alpha;
}

void drawGlow (juce::Graphics& g, GlowLayer& layer, const juce::Path& path, juce::Rectangle<float> plot)
{
    if (path.isEmpty())
        return;
    juce::Graphics::ScopedSaveState saved (g);
    const auto geometry = glowGeometry (layer, plot);
    if (!layer.image.isValid() || layer.image.getWidth() != geometry.imageWidth
        || layer.image.getHeight() != geometry.imageHeight || layer.imageBounds != geometry.drawn)
    {
        layer.image = juce::Image (juce::Image::ARGB, geometry.imageWidth, geometry.imageHeight, true,
                                   juce::SoftwareImageType());
        layer.imageBounds = geometry.drawn;
    }
    else
    {
        layer.image.clear (layer.image.getBounds());
    }

    {
        // Display point p lands at (p - origin) / 2.
        juce::Graphics ig (layer.image);
        ig.addTransform (juce::AffineTransform::translation (-geometry.drawn.getX(), -geometry.drawn.getY())
                             .scaled (0.5f));
        ig.setColour (layer.colour.withAlpha ((juce::uint8) 255));
        ig.strokePath (path, juce::PathStrokeType (geometry.strokeWidth, juce::PathStrokeType::curved,
                                                   juce::PathStrokeType::rounded));
    }

    if (layer.blur == nullptr || layer.blurRadius != geometry.blurRadius)
    {
        if (layer.blur != nullptr)
            layer.refreshFrames = glowRefreshFrames;
        layer.blur = makeStackBlur (geometry.blurRadius);
        layer.blurRadius = geometry.blurRadius;
    }
    layer.blur->blur (layer.image);

    if (!g.getClipBounds().isEmpty())
    {
        const auto toDisplay =
            juce::AffineTransform::scale (layer.imageBounds.getWidth() / (float) geometry.imageWidth,
                                          layer.imageBounds.getHeight() / (float) geometry.imageHeight)
                .translated (layer.imageBounds.getX(), layer.imageBounds.getY());
        juce::RectangleList<int> clip;
        for (const auto& strip : inkStrips (layer.image))
            clip.add (strip.toFloat().transformedBy (toDisplay).getSmallestIntegerContainer());
        if (g.reduceClipRegion (clip))
        {
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            g.drawImageTransformed (layer.image, toDisplay);
        }
    }
    if (layer.refreshFrames > 0)
        --layer.refreshFrames;
}
} // namespace ui_core
