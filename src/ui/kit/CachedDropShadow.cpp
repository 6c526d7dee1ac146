#include "ui/kit/CachedDropShadow.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ui_core
{
namespace
{
struct ShadowMask
{
    juce::Path outline;
    int radius = 0;
    juce::Point<int> offset;
    juce::Image mask;
    juce::Point<int> origin;
    juce::Rectangle<int> interior; // whole pixels inside the outline, empty when none
};

// The largest whole-pixel rectangle, shrunk evenly from the outline's bounds, whose corners lie
// inside the outline (and so, the outline being convex, all of it), less a pixel for the
// antialiased edge.
juce::Rectangle<int> interiorOf (const juce::Path& outline)
{
    const auto bounds = outline.getBounds();
    const auto limit = std::min (bounds.getWidth(), bounds.getHeight()) / 2.0f;
    for (float inset = 0.0f; inset < limit; inset += 1.0f)
    {
        const auto box = bounds.reduced (inset);
        const auto left = std::ceil (box.getX()), top = std::ceil (box.getY());
        const auto right = std::floor (box.getRight()), bottom = std::floor (box.getBottom());
        if (right - left < 3.0f || bottom - top < 3.0f)
            break;
        if (outline.contains (left, top) && outline.contains (right, top) && outline.contains (left, bottom)
            && outline.contains (right, bottom))
            return juce::Rectangle<float>::leftTopRightBottom (left, top, right, bottom)
                .toNearestInt()
                .reduced (1);
    }
    return {};
}

ShadowMask renderMask (const juce::Path& outline, int radius, juce::Point<int> offset)
{
    const auto area = (outline.getBounds().getSmallestIntegerContainer() + offset).expanded (radius + 1);
    ShadowMask entry { outline, radius, offset, {}, area.getPosition(), interiorOf (outline) };
    if (area.getWidth() <= 2 || area.getHeight() <= 2)
        return entry;

    // JUCE's own shadow rendered in white into an image that holds all of it: its blur is the one
    // this mask must match.
    entry.mask = juce::Image (juce::Image::SingleChannel, area.getWidth(), area.getHeight(), true);
    juce::Graphics g (entry.mask);
    g.setOrigin (-area.getPosition());
    juce::DropShadow (juce::Colours::white, radius, offset).drawForPath (g, outline);
    return entry;
}

// Most recently used first.
std::vector<ShadowMask>& masks()
{
    static std::vector<ShadowMask> kept;
    return kept;
}

const ShadowMask& maskFor (const juce::Path& outline, int radius, juce::Point<int> offset)
{
    auto& kept = masks();
    for (auto it = kept.begin(); it != kept.end(); ++it)
    {
        if (it->radius == radius && it->offset == offset && it->outline == outline)
        {
            if (it != kept.begin())
                std::rotate (kept.begin(), it, it + 1);
            return kept.front();
        }
    }
    if ((int) kept.size() >= cachedDropShadowCapacity)
        kept.pop_back();
    kept.insert (kept.begin(), renderMask (outline, radius, offset));
    return kept.front();
}
} // namespace

void drawCachedDropShadow (juce::Graphics& g, const juce::Path& outline, juce::Colour colour, int radius,
                           juce::Point<int> offset, bool filledOpaquelyAfter)
{
    if (colour.isTransparent())
        return;
    const auto& entry = maskFor (outline, radius, offset);
    if (!entry.mask.isValid())
        return;
    const juce::Graphics::ScopedSaveState saved (g);
    if (filledOpaquelyAfter && !entry.interior.isEmpty())
        g.excludeClipRegion (entry.interior);
    g.setColour (colour);
    g.drawImageAt (entry.mask, entry.origin.x, entry.origin.y, true);
}
} // namespace ui_core
