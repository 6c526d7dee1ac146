/*
 * Holds the look of a text label as plain values with defaults; the defaulted equality compares
 * every member, so two records count as different whenever any single field differs.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ui_core
{
struct TextLabelStyle
{
    juce::Font font { 14.0f };
    int justification = juce::Justification::centred;
    bool upperCase = false;
    juce::Colour textColour = juce::Colours::white;
    juce::Colour disabledTextColour = juce::Colours::grey;
    juce::Colour backgroundColour = juce::Colours::transparentBlack; // filled unless fully transparent
    int paddingX = 0;
    int paddingY = 0;
    bool showFocusRing = false;
    juce::Colour focusRingColour = juce::Colours::transparentBlack;
    float focusRingWidth = 1.0f;
    int minHeight = 0; // lower bound of the preferred height

    bool operator== (const TextLabelStyle&) const = default;
};
} // namespace ui_core
