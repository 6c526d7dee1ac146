/*
 * Supplies the geometry shared by the pill painters. Both helpers clamp sizes at zero, so a pill
 * smaller than its border or paddings yields an empty rectangle.
 */
#include "ui/kit/PillboxPainting.h"

#include <algorithm>

namespace ui_core::pillbox
{
void strokeBorder (juce::Graphics& g, float width, float height, const PillboxStyle& style,
                   juce::Colour colour)
{
    const auto t = style.borderWidth;
    g.setColour (colour);
    // With a width of 100, a height of 24 and a border of 2, the stroke follows a 98 x 22
    // rectangle at (1, 1), and the corner radius shrinks by 1.
    g.drawRoundedRectangle (t / 2.0f, t / 2.0f, std::max (width - t, 0.0f), std::max (height - t, 0.0f),
                            std::max (style.cornerRadius - t / 2.0f, 0.0f), t);
}

juce::Rectangle<float> paddedArea (float width, float height, const PillboxStyle& style)
{
    return { (float) style.paddingX, (float) style.paddingY,
             std::max (0.0f, width - 2.0f * (float) style.paddingX),
             std::max (0.0f, height - 2.0f * (float) style.paddingY) };
}
} // namespace ui_core::pillbox
