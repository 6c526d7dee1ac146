/*
 * Draws the shared floating panel body: it builds the outline with rounded top corners, fills it
 * with a drop shadow and strokes the border.
 */
#include "ui/editor/panels/ControlPanelStyle.h"

#include "ui/kit/ShadowedFill.h"

#include <algorithm>

namespace ui_panels
{
juce::Path floatingPanelOutline (juce::Rectangle<float> bounds, float cornerRadius)
{
    juce::Path outline;
    // Each radius is capped at half its side: bounds 30 wide and 20 high with radius 12 give 12
    // across and 10 down.
    const auto cornerX = std::min (cornerRadius, bounds.getWidth() / 2.0f);
    const auto cornerY = std::min (cornerRadius, bounds.getHeight() / 2.0f);
    // The four flags round only the top-left and top-right corners.
    outline.addRoundedRectangle (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), cornerX,
                                 cornerY, true, true, false, false);
    return outline;
}

void paintFloatingPanelBody (juce::Graphics& g, juce::Rectangle<float> bounds, const ControlPanelStyle& style)
{
    const auto outline = floatingPanelOutline (bounds, style.cornerRadius);
    ui_core::ShadowedFill fill;
    fill.colour = style.backgroundColour;
    fill.alpha = style.backgroundAlpha;
    fill.shadowAlpha = style.shadowAlpha;
    fill.shadowRadius = style.shadowRadius;
    fill.shadowOffsetY = style.shadowOffsetY;
    ui_core::fillWithShadow (g, outline, fill);

    // A border alpha outside 0..1 is clamped before use. The stroke is centred on the outline.
    g.setColour (style.borderColour.withAlpha (std::clamp (style.borderAlpha, 0.0f, 1.0f)));
    g.strokePath (outline, juce::PathStrokeType (style.borderWidth));
}
} // namespace ui_panels
