/*
 * Paints a two-row chip, with a caption above a value text. One of two ChipStyle records is chosen
 * on each paint: the hover style while the chip is hovered, selected or emphasised, otherwise the
 * normal style. The setters repaint only when the change can be seen in the style currently in
 * use. The value's colour also switches with the active flag.
 */
#include "ui/kit/ToneChip.h"

#include "ui/kit/ChipPainting.h"

namespace ui_core
{
ToneChip::ToneChip (const juce::String& captionText)
    : ChipButton ("Tone")
    , caption (captionText)
{
}

ToneChip::~ToneChip() = default;

void ToneChip::setStyle (const ChipStyle& newStyle)
{
    if (newStyle == style)
        return;
    style = newStyle;
    // A change to the normal style cannot be seen while the hover style is showing, so the repaint
    // is skipped then.
    if (!usesHoverStyle())
        repaint();
}

void ToneChip::setHoverStyle (const ChipStyle& newStyle)
{
    if (newStyle == hoverStyle)
        return;
    hoverStyle = newStyle;
    if (usesHoverStyle())
        repaint();
}

void ToneChip::setValueText (const juce::String& text)
{
    if (text == valueText)
        return;
    valueText = text;
    repaint();
}

void ToneChip::setActive (bool shouldBeActive)
{
    if (shouldBeActive == active)
        return;
    active = shouldBeActive;
    repaint();
}

void ToneChip::paintButton (juce::Graphics& g, bool, bool)
{
    // The button's own highlight and down flags are ignored; usesHoverStyle alone decides which
    // style is used.
    const auto& s = usesHoverStyle() ? hoverStyle : style;
    const auto bounds = getLocalBounds().toFloat();

    g.setColour (s.backgroundColour);
    g.fillRoundedRectangle (bounds, s.cornerRadius);
    // The hover overlay is drawn only in the hover style, on top of that style's background.
    if (usesHoverStyle())
        chips::paintHover (
            g, bounds, s.cornerRadius,
            { s.hoverColour, s.hoverAlpha, s.hoverBorderColour, s.hoverBorderAlpha, s.hoverBorderWidth });

    const auto rows = chips::twoRowLayout (getLocalBounds(), s.paddingX, s.paddingY, s.labelGap);
    chips::paintRowText (g, caption.toUpperCase(), rows.caption, s.labelFont, s.labelColour);
    // The value text is drawn in valueActiveColour while active, otherwise in valueColour.
    chips::paintRowText (g, valueText.toUpperCase(), rows.value, s.valueFont,
                         active ? s.valueActiveColour : s.valueColour);
}
} // namespace ui_core
