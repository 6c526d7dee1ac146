#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ui_core
{
// The look of the mixer read-out. Each alpha replaces the alpha of the colour it follows.
struct MixerDisplayStyle
{
    juce::Font valueFont { 14.0f };
    juce::Font labelFont { 14.0f };
    juce::Font unitFont { 14.0f };
    juce::Colour labelColour = juce::Colours::grey;
    juce::Colour valueColour = juce::Colours::white;
    juce::Colour unitColour = juce::Colours::grey;
    juce::Colour backgroundColour = juce::Colours::darkgrey; // idle
    float backgroundAlpha = 1.0f;
    juce::Colour backgroundHotColour = juce::Colours::darkgrey; // hovered or engaged
    float backgroundHotAlpha = 1.0f;
    juce::Colour backgroundPressedColour = juce::Colours::darkgrey;
    float backgroundPressedAlpha = 1.0f;
    juce::Colour borderColour = juce::Colours::lightgrey; // drawn while hovered or engaged
    float borderAlpha = 0.3f;
    float borderWidth = 1.0f;
    float cornerRadius = 4.0f; // the two lower corners; the upper ones are square
    int paddingX = 5;
    int paddingY = 5;

    bool operator== (const MixerDisplayStyle&) const = default;
};
} // namespace ui_core
