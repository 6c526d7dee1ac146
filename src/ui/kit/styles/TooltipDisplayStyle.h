#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ui_core
{
// The look of the one-line help bar.
struct TooltipDisplayStyle
{
    juce::Colour backgroundColour = juce::Colour (0xff1a1a1a);
    juce::Colour textColour = juce::Colour (0xff888888);
    juce::Font font { 14.0f };
    int paddingX = 16;         // left and right inset of the text
    float cornerRadius = 0.0f; // 0 or less fills the whole bar without an outline
    juce::Colour borderColour = juce::Colours::transparentBlack;
    float borderWidth = 0.0f;
    float backgroundOpacity = 1.0f; // multiplies the background colour's alpha

    bool operator== (const TooltipDisplayStyle&) const = default;
};
} // namespace ui_core
