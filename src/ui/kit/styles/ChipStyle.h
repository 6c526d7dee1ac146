#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ui_core
{
// A chip: an upper-cased caption over a value text in a rounded box.
struct ChipStyle
{
    juce::Colour labelColour = juce::Colours::grey;
    juce::Colour valueColour = juce::Colours::grey;
    juce::Colour valueActiveColour = juce::Colours::white; // value text while the chip is lit or active
    int labelGap = 2;
    juce::Colour backgroundColour = juce::Colours::transparentBlack;
    juce::Colour hoverColour = juce::Colours::white; // overlay while hovered, at hoverAlpha
    float hoverAlpha = 0.1f;
    juce::Colour hoverBorderColour = juce::Colours::white;
    float hoverBorderAlpha = 0.3f;
    float hoverBorderWidth = 1.0f;
    float cornerRadius = 4.0f;
    juce::Font valueFont { 12.0f };
    juce::Font labelFont { 12.0f };
    int paddingX = 6;
    int paddingY = 4;

    bool operator== (const ChipStyle&) const = default;
};
} // namespace ui_core
