/*
 * Draws a filled outline over an optional cached black drop shadow, clamping both the fill and
 * shadow alphas to [0, 1] first.
 */
#include "ui/kit/ShadowedFill.h"

#include "ui/kit/CachedDropShadow.h"

#include <algorithm>

namespace ui_core
{
void fillWithShadow (juce::Graphics& g, const juce::Path& outline, const ShadowedFill& fill)
{
    if (fill.shadowAlpha > 0.0f)
        drawCachedDropShadow (g, outline,
                              juce::Colours::black.withAlpha (std::clamp (fill.shadowAlpha, 0.0f, 1.0f)),
                              fill.shadowRadius, { 0, fill.shadowOffsetY }, fill.alpha >= 1.0f);
    g.setColour (fill.colour.withAlpha (std::clamp (fill.alpha, 0.0f, 1.0f)));
    g.fillPath (outline);
}
} // namespace ui_core
