#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ui_core
{
// The look of a pop-up menu: the framework menus take the font and four colours; the kit's own
// menus (a rounded panel of item buttons) read the rest.
struct PopupMenuStyle
{
    juce::Font font { 14.0f };
    juce::Colour backgroundColour = juce::Colours::darkgrey;
    juce::Colour borderColour = juce::Colours::grey;
    juce::Colour textColour = juce::Colours::white;
    juce::Colour highlightedTextColour = juce::Colours::white;
    juce::Colour pressedTextColour = juce::Colours::white;
    juce::Colour disabledTextColour = juce::Colours::grey;
    juce::Colour highlightedBackgroundColour = juce::Colours::grey.withAlpha (0.3f);
    juce::Colour pressedBackgroundColour = juce::Colours::grey.withAlpha (0.5f);
    float cornerRadius = 6.0f;
    int itemPaddingX = 12;
    int itemPaddingY = 6;

    bool operator== (const PopupMenuStyle&) const = default;
};
} // namespace ui_core
