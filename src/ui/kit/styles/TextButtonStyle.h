#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace ui_core
{
// The look of a text button. Fills are drawn at the state's alpha; the toggled caption colour is
// used only when its alpha is not 0.
struct TextButtonStyle
{
    juce::Font font { 14.0f };
    int justification = juce::Justification::centred;
    bool upperCase = false;
    juce::Colour textColour = juce::Colours::white;
    juce::Colour textHoverColour = juce::Colours::white;
    juce::Colour textPressedColour = juce::Colours::lightgrey;
    juce::Colour textDisabledColour = juce::Colours::grey;
    juce::Colour textToggledColour = juce::Colours::transparentBlack;
    juce::Colour backgroundColour = juce::Colours::transparentBlack;
    juce::Colour backgroundHoverColour = juce::Colours::transparentBlack;
    juce::Colour backgroundPressedColour = juce::Colours::transparentBlack;
    juce::Colour backgroundToggledColour = juce::Colours::transparentBlack;
    juce::Colour borderColour = juce::Colours::transparentBlack;
    juce::Colour borderHoverColour = juce::Colours::transparentBlack;
    juce::Colour borderPressedColour = juce::Colours::transparentBlack;
    juce::Colour borderToggledColour = juce::Colours::transparentBlack;
    // Normal, hover, pressed, toggled, toggled and hovered, toggled and pressed.
    std::array<float, 6> alphas {};
    float cornerRadius = 6.0f;
    int paddingX = 10;
    int paddingY = 6;

    bool operator== (const TextButtonStyle&) const = default;
};
} // namespace ui_core
