/*
 * Holds a PopupMenuStyle: setStyle stores it and copies its four colours into the popup colour
 * ids, and getPopupMenuFont returns its stored font.
 */
#include "ui/kit/ComboBoxPopupLookAndFeel.h"

namespace ui_core
{
void ComboBoxPopupLookAndFeel::setStyle (const PopupMenuStyle& newStyle)
{
    // An equal style returns here without setting the colours again.
    if (newStyle == style)
        return;
    style = newStyle;
    setColour (juce::PopupMenu::backgroundColourId, style.backgroundColour);
    setColour (juce::PopupMenu::textColourId, style.textColour);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, style.highlightedBackgroundColour);
    setColour (juce::PopupMenu::highlightedTextColourId, style.highlightedTextColour);
}

juce::Font ComboBoxPopupLookAndFeel::getPopupMenuFont()
{
    return style.font;
}
} // namespace ui_core
