/*
 * Paints a two-row toggle chip: the upper-cased button text as the caption, with an optional
 * status dot below it and an optional level bar filling the rest of that row. Hover is tracked
 * here rather than read from paintButton's flags. The shared chips helpers supply the row split,
 * the hover wash, the caption text and the bar. Toggling and click callbacks come from
 * juce::ToggleButton, and the owner sets level and repaints.
 */
#include "ui/kit/InlineToggleButton.h"

#include "ui/kit/ChipPainting.h"

#include <algorithm>

namespace ui_core
{
InlineToggleButton::InlineToggleButton (const juce::String& componentName)
    : juce::ToggleButton()
{
    setName (componentName);
}

InlineToggleButton::~InlineToggleButton() = default;

void InlineToggleButton::setStyle (const InlineToggleButtonStyle& newStyle)
{
    if (newStyle == style)
        return;
    style = newStyle;
    repaint();
}

void InlineToggleButton::mouseEnter (const juce::MouseEvent& e)
{
    hovered = true;
    repaint();
    // The base handler still runs so juce::Button keeps its own mouse-over tracking in step.
    juce::ToggleButton::mouseEnter (e);
}

void InlineToggleButton::mouseExit (const juce::MouseEvent& e)
{
    hovered = false;
    repaint();
    juce::ToggleButton::mouseExit (e);
}

void InlineToggleButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto on = getToggleState();
    const auto bounds = getLocalBounds().toFloat();

    g.setColour (on ? style.backgroundOnColour : style.backgroundColour);
    g.fillRoundedRectangle (bounds, style.cornerRadius);
    if (hovered)
        chips::paintHover (g, bounds, style.cornerRadius,
                           { style.hoverColour, style.hoverAlpha, style.hoverBorderColour,
                             style.hoverBorderAlpha, style.hoverBorderWidth });

    const auto rows = chips::twoRowLayout (getLocalBounds(), style.paddingX, style.paddingY, style.labelGap);
    chips::paintRowText (g, getButtonText().toUpperCase(), rows.caption, style.labelFont, style.labelColour);

    const auto row = rows.value.toFloat();
    // Width reserved for the dot, never wider than the row.
    const auto dotColumn = std::min (style.indicatorSize, row.getWidth());
    if (style.showIndicator)
    {
        const auto size = style.indicatorSize;
        // With a bar, the dot sits centred in its left-hand column; without one, it is centred in
        // the whole row.
        const auto centreX = style.showBar ? row.getX() + dotColumn / 2.0f : row.getCentreX();
        const juce::Rectangle<float> box (centreX - size / 2.0f, row.getCentreY() - size / 2.0f, size, size);
        const auto dotColour = on ? style.indicatorOnColour : style.indicatorColour;
        if (style.ringWidth > 0.0f)
        {
            const auto ring = on ? style.ringOnColour : style.ringColour;
            // A transparent ring colour falls back to the dot colour.
            g.setColour (ring.isTransparent() ? dotColour : ring);
            g.drawEllipse (box.reduced (style.ringWidth / 2.0f), style.ringWidth);
        }
        g.setColour (dotColour);
        // The fill is inset by the gap (negative gaps count as zero) plus the ring width, so it
        // sits inside the ring; e.g. size 10, ring 1 and gap 1 leave a 6-pixel dot.
        g.fillEllipse (box.reduced (std::max (0.0f, style.ringGap) + style.ringWidth));
    }

    if (style.showBar)
    {
        const auto used = style.showIndicator ? dotColumn : 0.0f;
        const auto left = row.getWidth() - used;
        // The gap is capped by the width left, so barWidth never goes negative; a bar one pixel
        // wide or less is not drawn.
        const auto gap = std::min ((float) style.barGap, std::max (0.0f, left));
        const auto barWidth = left - gap;
        if (barWidth > 1.0f)
            chips::paintLevelBar (
                g, { row.getX() + used + gap, row.getY(), barWidth, row.getHeight() }, level,
                { style.barHeight, style.barBorderWidth, style.barInset, style.barCornerRadius,
                  style.barBackgroundColour, on ? style.barFillOnColour : style.barFillColour,
                  on ? style.barBorderOnColour : style.barBorderColour });
    }
}
} // namespace ui_core
