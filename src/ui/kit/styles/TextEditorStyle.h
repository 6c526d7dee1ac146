#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ui_core
{
// The look of a text editor, mapped onto the framework editor's colour identifiers; each alpha
// replaces the alpha of the colour it follows.
struct TextEditorStyle
{
    juce::Font font { 14.0f };
    int justification = juce::Justification::centredLeft;
    juce::Colour textColour = juce::Colours::white;
    juce::Colour highlightColour = juce::Colours::lightblue;
    juce::Colour caretColour = juce::Colours::white;
    juce::Colour backgroundColour = juce::Colours::darkgrey;
    juce::Colour outlineColour = juce::Colours::grey;
    juce::Colour focusedOutlineColour = juce::Colours::lightblue;
    juce::Colour shadowColour = juce::Colours::transparentBlack;
    juce::Colour scrollBarThumbColour = juce::Colours::grey.withAlpha (0.3f);
    float backgroundAlpha = 0.8f;
    float highlightAlpha = 0.3f;
    float outlineAlpha = 0.7f;
    float focusedOutlineAlpha = 0.8f;
    float shadowAlpha = 0.5f;
    int paddingX = 8; // left text indent
    int paddingY = 4; // top text indent
    bool multiLine = false;
    bool readOnly = false;

    bool operator== (const TextEditorStyle&) const = default;
};
} // namespace ui_core
