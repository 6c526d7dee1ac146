#include "ui/curve_editor/GlowLayer.h"

#include "ui/curve_editor/RoundStroke.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ui_core
{
namespace
{
// Image pixels around the ink that the stretched draw still samples, across and along the rows.
constexpr int samplingReach = 1;
// Ink runs of a row closer than this (image pixels) are drawn as one, which keeps the outline short.
constexpr int runGap = 8;

// The runs of non-clear pixels of every image row, widened by the sampling reach and merged;
// runs[rowStart[y] .. rowStart[y + 1]) belong to row y.
struct InkRuns
{
    std::vector<juce::Range<int>> runs;
    std::vector<std::size_t> rowStart;
};

InkRuns findInkRuns (const juce::Image::BitmapData& data)
{
    InkRuns ink;
    ink.rowStart.reserve ((std::size_t) data.height + 1);
    for (int y = 0; y < data.height; ++y)
    {
        ink.rowStart.push_back (ink.runs.size());
        const auto* row = data.getLinePointer (y);
        for (int x = 0; x < data.width; ++x)
        {
            std::uint32_t pixel;
            std::memcpy (&pixel, row + (std::ptrdiff_t) x * data.pixelStride, sizeof (pixel));
            if (pixel == 0)
                continue;
            const juce::Range<int> run (std::max (0, x - samplingReach),
                                        std::min (data.width, x + 1 + samplingReach));
            if (ink.runs.size() > ink.rowStart.back() && run.getStart() - ink.runs.back().getEnd() < runGap)
                ink.runs.back().setEnd (run.getEnd());
            else
                ink.runs.push_back (run);
        }
    }
    ink.rowStart.push_back (ink.runs.size());
    return ink;
}

// Where the stretched image can change the destination, in display pixels: row by row, the ink
// runs of the image rows within the sampling reach, merged. A glow along a curve covers a small part
// of its image, and drawing the whole, mostly transparent image stretched costs most of a glowing
// paint; transparent samples leave the destination as it is, so drawing only here gives the same
// pixels. Each image row owns the display rows from its top edge to the next row's, so the
// rectangles never overlap.
juce::RectangleList<int> inkOutline (const juce::Image& image, juce::Rectangle<float> drawn)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    const auto ink = findInkRuns (data);
    const auto sx = drawn.getWidth() / (float) data.width, sy = drawn.getHeight() / (float) data.height;
    const auto displayRow = [&] (int y) { return (int) std::floor (drawn.getY() + sy * (float) y); };

    juce::RectangleList<int> outline;
    std::vector<juce::Range<int>> near;
    for (int y = 0; y < data.height; ++y)
    {
        near.clear();
        for (auto k = ink.rowStart[(std::size_t) std::max (0, y - samplingReach)];
             k < ink.rowStart[(std::size_t) std::min (data.height, y + samplingReach + 1)]; ++k)
            near.push_back (ink.runs[k]);
        if (near.empty())
            continue;
        std::sort (near.begin(), near.end(), [] (auto a, auto b) { return a.getStart() < b.getStart(); });
        const auto top = displayRow (y), bottom = displayRow (y + 1);
        auto run = near.front();
        const auto addRun = [&]
        {
            const auto left = (int) std::floor (drawn.getX() + sx * (float) run.getStart());
            const auto right = (int) std::ceil (drawn.getX() + sx * (float) run.getEnd());
            outline.addWithoutMerging ({ left, top, right - left, bottom - top });
        };
        for (const auto& next : near)
        {
            if (next.getStart() <= run.getEnd())
                run.setEnd (std::max (run.getEnd(), next.getEnd()));
            else
            {
                addRun();
                run = next;
            }
        }
        addRun();
    }
    return outline;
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
        layer.imageCurrent = false;
    }
    if (layer.blur == nullptr || layer.blurRadius != geometry.blurRadius)
    {
        if (layer.blur != nullptr)
            layer.refreshFrames = glowRefreshFrames;
        layer.blur = makeStackBlur (geometry.blurRadius);
        layer.blurRadius = geometry.blurRadius;
        layer.imageCurrent = false;
    }

    const auto colour = layer.colour.withAlpha ((juce::uint8) 255);
    if (!layer.imageCurrent || layer.imageColour != colour || layer.imageStrokeWidth != geometry.strokeWidth
        || layer.imagePath != path)
    {
        layer.image.clear (layer.image.getBounds());
        {
            // Display point p lands at (p - origin) / 2.
            juce::Graphics ig (layer.image);
            ig.addTransform (
                juce::AffineTransform::translation (-geometry.drawn.getX(), -geometry.drawn.getY())
                    .scaled (0.5f));
            ig.setColour (colour);
            ig.strokePath (path, roundStroke (geometry.strokeWidth));
        }
        layer.blur->blur (layer.image);
        layer.inkOutline = inkOutline (layer.image, layer.imageBounds);
        layer.imagePath = path;
        layer.imageColour = colour;
        layer.imageStrokeWidth = geometry.strokeWidth;
        layer.imageCurrent = true;
    }

    if (!g.getClipBounds().isEmpty())
    {
        const auto toDisplay =
            juce::AffineTransform::scale (layer.imageBounds.getWidth() / (float) geometry.imageWidth,
                                          layer.imageBounds.getHeight() / (float) geometry.imageHeight)
                .translated (layer.imageBounds.getX(), layer.imageBounds.getY());
        // The outline's edges fall on whole device pixels only at a whole device scale; at any other
        // scale an edge crossing a pixel would cover it partly and dim the glow there, so the whole
        // image is drawn.
        const auto deviceScale = g.getInternalContext().getPhysicalPixelScaleFactor();
        const auto wholeScale = deviceScale == std::round (deviceScale);
        if (!wholeScale || g.reduceClipRegion (layer.inkOutline))
        {
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            g.drawImageTransformed (layer.image, toDisplay);
        }
    }
    if (layer.refreshFrames > 0)
        --layer.refreshFrames;
}
} // namespace ui_core
