#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ui_core
{
// An on/off switch drawn as a caption over a status dot, optionally with a level bar beside it.
struct InlineToggleButtonStyle
{
    juce::Colour labelColour = juce::Colours::grey;
    juce::Colour indicatorColour = juce::Colours::darkgrey;
    juce::Colour indicatorOnColour = juce::Colours::lightgreen;
    // Rings around the dot; fully transparent draws the ring in the dot's colour.
    juce::Colour ringColour = juce::Colours::transparentBlack;
    juce::Colour ringOnColour = juce::Colours::transparentBlack;
    bool showIndicator = true;
    float indicatorSize = 8.0f; // side of the dot's box
    float ringWidth = 0.0f;     // 0 draws no ring
    float ringGap = 0.0f;       // extra inset of the dot inside the ring
    int labelGap = 2;
    bool showBar = false;
    float barHeight = 10.0f;
    float barBorderWidth = 1.0f;
    float barInset = 2.0f;
    float barCornerRadius = 4.0f;
    int barGap = 4; // between the dot and the bar
    juce::Colour barFillColour = juce::Colours::darkgrey;
    juce::Colour barFillOnColour = juce::Colours::lightgreen;
    // Bar outlines; fully transparent falls back to the fill colour.
    juce::Colour barBorderColour = juce::Colours::transparentBlack;
    juce::Colour barBorderOnColour = juce::Colours::transparentBlack;
    juce::Colour barBackgroundColour = juce::Colours::transparentBlack; // drawn when not transparent
    juce::Colour backgroundColour = juce::Colours::transparentBlack;
    juce::Colour backgroundOnColour = juce::Colours::transparentBlack;
    juce::Colour hoverColour = juce::Colours::white;
    float hoverAlpha = 0.1f;
    juce::Colour hoverBorderColour = juce::Colours::white;
    float hoverBorderAlpha = 0.3f;
    float hoverBorderWidth = 1.0f;
    juce::Font labelFont { 12.0f };
    int paddingX = 6;
    int paddingY = 4;
    float cornerRadius = 4.0f;

    bool operator== (const InlineToggleButtonStyle&) const = default;
};
} // namespace ui_core
