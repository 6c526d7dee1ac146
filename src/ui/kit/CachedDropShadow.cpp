#include "ui/kit/CachedDropShadow.h"

#include <algorithm>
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
};

ShadowMask renderMask (const juce::Path& outline, int radius, juce::Point<int> offset)
{
    const auto area = (outline.getBounds().getSmallestIntegerContainer() + offset).expanded (radius + 1);
    ShadowMask entry { outline, radius, offset, {}, area.getPosition() };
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
                           juce::Point<int> offset)
{
    if (colour.isTransparent())
        return;
    const auto& entry = maskFor (outline, radius, offset);
    if (!entry.mask.isValid())
        return;
    g.setColour (colour);
    g.drawImageAt (entry.mask, entry.origin.x, entry.origin.y, true);
}
} // namespace ui_core
