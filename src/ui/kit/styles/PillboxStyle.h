#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ui_core
{
// The look of the small pill toggles, with one or two parts.
struct PillboxStyle
{
    juce::Font font { 14.0f };
    juce::Colour textColour = juce::Colours::grey;      // a part that is off
    juce::Colour textOnColour = juce::Colours::black;   // a part that is on
    juce::Colour borderColour = juce::Colours::grey;    // everything off
    juce::Colour borderOnColour = juce::Colours::white; // any part on
    juce::Colour fillOnColour = juce::Colours::white;
    juce::Colour dividerColour = juce::Colours::grey; // between the halves of a two-part pill
    float borderWidth = 1.0f;
    float cornerRadius = 4.0f;
    int paddingX = 4;
    int paddingY = 1;

    bool operator== (const PillboxStyle&) const = default;
};
} // namespace ui_core
