/*
 * Stateless layout and painting helpers for the chips: twoRowLayout divides a padded box into two
 * rows, and each painter draws from a look struct. Each painter sets the colour, and paintRowText
 * also the font, on the Graphics it is given and does not restore them.
 */
#include "ui/kit/ChipPainting.h"

#include <algorithm>

namespace ui_core::chips
{
Rows twoRowLayout (juce::Rectangle<int> bounds, int paddingX, int paddingY, int labelGap)
{
    const auto inner = std::max (0, bounds.getHeight() - 2 * paddingY);
    // The caption gets half of what the gap leaves, rounded down, so an odd leftover goes to the
    // value row: inner 33 with a gap of 2 gives caption 15, gap 2 and value 16.
    const auto caption = std::max (0, std::min (inner, (inner - labelGap) / 2));
    // Clamping caption and gap keeps their sum within inner, so the value height is never
    // negative; inner 0 gives three empty heights.
    const auto gap = std::max (0, std::min (labelGap, inner - caption));
    const auto x = bounds.getX() + paddingX;
    const auto width = std::max (0, bounds.getWidth() - 2 * paddingX);
    const auto top = bounds.getY() + paddingY;
    return { { x, top, width, caption }, { x, top + caption + gap, width, inner - caption - gap } };
}

void paintHover (juce::Graphics& g, juce::Rectangle<float> bounds, float cornerRadius, const HoverLook& look)
{
    g.setColour (look.fill.withAlpha (look.fillAlpha));
    g.fillRoundedRectangle (bounds, cornerRadius);
    g.setColour (look.border.withAlpha (look.borderAlpha));
    g.drawRoundedRectangle (bounds, cornerRadius, look.borderWidth);
}

void paintRowText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> row,
                   const juce::Font& font, juce::Colour colour)
{
    g.setFont (font);
    g.setColour (colour);
    g.drawText (text, row, juce::Justification::centred, true);
}

void paintLevelBar (juce::Graphics& g, juce::Rectangle<float> area, float level, const LevelBarLook& look)
{
    const auto height = std::min (look.height, area.getHeight());
    const juce::Rectangle<float> bar (area.getX(), area.getCentreY() - height / 2.0f, area.getWidth(),
                                      height);
    // The background and fill sit inside the border plus the inset, and their radius shrinks by
    // the same amount so the corners stay concentric: radius 4, border 1 and inset 1 give radius
    // 2.
    const auto inset = std::max (0.0f, look.inset) + look.borderWidth;
    const auto inner = bar.reduced (inset);
    const auto innerRadius = std::max (0.0f, look.cornerRadius - inset);

    if (!look.background.isTransparent())
    {
        g.setColour (look.background);
        g.fillRoundedRectangle (inner, innerRadius);
    }

    // Written so that a NaN level fills nothing.
    const auto amount = level > 0.0f ? std::min (level, 1.0f) : 0.0f;
    if (!look.fill.isTransparent() && amount > 0.0f)
    {
        g.setColour (look.fill);
        g.fillRoundedRectangle (inner.withWidth (inner.getWidth() * amount), innerRadius);
    }

    if (look.borderWidth > 0.0f)
    {
        const auto border = look.border.isTransparent() ? look.fill : look.border;
        if (!border.isTransparent())
        {
            g.setColour (border);
            // Stroked on a rectangle pulled in by half the width so the centred stroke stays
            // inside the bar, and drawn last so it lies over the fill.
            g.drawRoundedRectangle (bar.reduced (look.borderWidth / 2.0f),
                                    std::max (0.0f, look.cornerRadius - look.borderWidth / 2.0f),
                                    look.borderWidth);
        }
    }
}
} // namespace ui_core::chips
