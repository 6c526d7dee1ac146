/*
 * Paints a chip button from one of two style records, chosen by `active`. It fills the background,
 * overlays the hover look when hovered or highlighted, writes the upper-cased name in the caption
 * row, and fills the value row with either a level bar or the value text. Both use their active
 * colours when `lit`. The setters repaint only when the shown style changed.
 */
#include "ui/kit/ModSourceChip.h"

#include "ui/kit/ChipPainting.h"

namespace ui_core
{
ModSourceChip::ModSourceChip (const juce::String& name)
    : ChipButton (name)
{
}

ModSourceChip::~ModSourceChip() = default;

void ModSourceChip::setStyle (const ModSourceChipStyle& newStyle)
{
    if (newStyle == style)
        return;
    style = newStyle;
    repaint();
}

void ModSourceChip::setActiveStyle (const ModSourceChipStyle& newStyle)
{
    if (newStyle == activeStyle)
        return;
    activeStyle = newStyle;
    if (active)
        repaint();
}

void ModSourceChip::paintButton (juce::Graphics& g, bool, bool)
{
    const auto& s = active ? activeStyle : style;
    const auto bounds = getLocalBounds().toFloat();

    g.setColour (s.backgroundColour);
    g.fillRoundedRectangle (bounds, s.cornerRadius);
    // `highlighted` lets the owner show the hover look without the pointer being over the chip.
    if (isHovered() || highlighted)
        chips::paintHover (
            g, bounds, s.cornerRadius,
            { s.hoverColour, s.hoverAlpha, s.hoverBorderColour, s.hoverBorderAlpha, s.hoverBorderWidth });

    const auto rows = chips::twoRowLayout (getLocalBounds(), s.paddingX, s.paddingY, s.labelGap);
    chips::paintRowText (g, getName().toUpperCase(), rows.caption, s.labelFont, s.labelColour);

    // showBar selects the bar or the text per style, so the active style can switch between them.
    if (s.showBar)
        chips::paintLevelBar (g, rows.value.toFloat(), level,
                              { s.barHeight, s.barBorderWidth, s.barInset, s.barCornerRadius,
                                s.barBackgroundColour, lit ? s.barFillActiveColour : s.barFillColour,
                                lit ? s.barBorderActiveColour : s.barBorderColour });
    else
        chips::paintRowText (g, valueText, rows.value, s.valueFont,
                             lit ? s.valueActiveColour : s.valueColour);
}
} // namespace ui_core
