#include "ui/curve_editor/CachedStroke.h"

#include <algorithm>
#include <cmath>

namespace ui_core
{
namespace
{
// Device scales closer than this reuse the image.
constexpr float scaleTolerance = 0.01f;

// Vertical strips of this many pixels around a stroked curve hold its ink.
constexpr int inkStripWidth = 8;

// The rectangles, one per strip of the bounds, that hold every segment of the path widened by
// `margin`: a curve across the display covers only a small part of it.
juce::RectangleList<int> inkStrips (const juce::Path& path, float margin, juce::Rectangle<int> bounds)
{
    const auto strips = bounds.getWidth() / inkStripWidth + 1;
    std::vector<juce::Range<float>> extents ((std::size_t) strips);
    std::vector<bool> used ((std::size_t) strips, false);
    auto addSegment = [&] (juce::Point<float> a, juce::Point<float> b)
    {
        const auto first =
            std::clamp ((int) std::floor ((std::min (a.x, b.x) - margin) / inkStripWidth), 0, strips - 1);
        const auto last =
            std::clamp ((int) std::floor ((std::max (a.x, b.x) + margin) / inkStripWidth), 0, strips - 1);
        const auto ys = juce::Range<float>::between (a.y, b.y).expanded (margin);
        for (auto i = (std::size_t) first; i <= (std::size_t) last; ++i)
        {
            extents[i] = used[i] ? extents[i].getUnionWith (ys) : ys;
            used[i] = true;
        }
    };
    juce::Path::Iterator it (path);
    juce::Point<float> previous;
    while (it.next())
    {
        const juce::Point<float> point (it.x1, it.y1);
        if (it.elementType == juce::Path::Iterator::lineTo)
            addSegment (previous, point);
        else if (it.elementType == juce::Path::Iterator::startNewSubPath)
            addSegment (point, point);
        previous = point;
    }
    juce::RectangleList<int> ink;
    for (std::size_t i = 0; i < used.size(); ++i)
        if (used[i])
        {
            const auto top = (int) std::floor (extents[i].getStart());
            const auto bottom = (int) std::ceil (extents[i].getEnd());
            ink.addWithoutMerging (
                juce::Rectangle<int> ((int) i * inkStripWidth, top, inkStripWidth, bottom - top)
                    .getIntersection (bounds));
        }
    return ink;
}

// Component pixels to the pixels of an image drawn at the scale.
juce::Rectangle<int> toImagePixels (juce::Rectangle<int> area, float scale)
{
    return area.toFloat().transformedBy (juce::AffineTransform::scale (scale)).getSmallestIntegerContainer();
}

} // namespace

bool CachedStroke::needsRender (float newScale) const noexcept
{
    return !valid || std::abs (scale - newScale) >= scaleTolerance;
}

void CachedStroke::render (const juce::Path& path, juce::Colour colour, const juce::PathStrokeType& stroke,
                           juce::Rectangle<int> componentBounds, float newScale)
{
    const auto w = juce::roundToInt ((float) componentBounds.getWidth() * newScale);
    const auto h = juce::roundToInt ((float) componentBounds.getHeight() * newScale);
    if (image.isValid() && image.getWidth() == w && image.getHeight() == h && scale == newScale)
    {
        // Only where the previous stroke left ink.
        for (const auto& strip : strips)
            image.clear (strip.imageArea);
    }
    else
    {
        image = juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    }
    strips.clear();
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (newScale));
        g.setColour (colour);
        g.strokePath (path, stroke);
    }
    // The outline keeps within half the thickness of the path; its antialiased edge pixels are inside
    // the strips' whole-pixel rounding, and one more pixel is slack.
    for (const auto& area : inkStrips (path, stroke.getStrokeThickness() / 2.0f + 1.0f, componentBounds))
    {
        const auto imageArea = toImagePixels (area, newScale).getIntersection (image.getBounds());
        if (!imageArea.isEmpty())
            strips.push_back ({ imageArea, image.getClippedImage (imageArea) });
    }
    scale = newScale;
    valid = true;
}

void CachedStroke::draw (juce::Graphics& g) const
{
    if (!valid || strips.empty() || g.getClipBounds().isEmpty())
        return;
    g.setOpacity (1.0f);
    for (const auto& strip : strips)
        g.drawImageTransformed (strip.section,
                                juce::AffineTransform::translation ((float) strip.imageArea.getX(),
                                                                    (float) strip.imageArea.getY())
                                    .scaled (1.0f / scale));
}
} // namespace ui_core
