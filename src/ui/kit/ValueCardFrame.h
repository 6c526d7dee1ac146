#pragma once

#include "ui/kit/styles/TextEditorStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

// What the typed-value cards share: a card over a dimmed window, with a title, a close box and
// small number fields.
namespace ui_components
{
// The dimmed surroundings, the card with its border, the title (or `fallbackTitle` when empty) and
// the close box's "x".
void paintValueCardFrame (juce::Graphics& g, juce::Rectangle<int> cardBounds,
                          juce::Rectangle<int> closeBounds, const juce::String& title,
                          const juce::String& fallbackTitle);

// A card's number field: centred 13 px text in the input colours.
ui_core::TextEditorStyle valueCardFieldStyle();

// Escape without Shift, Ctrl or Alt: what closes a card.
bool isPlainEscape (const juce::KeyPress& key);
} // namespace ui_components
