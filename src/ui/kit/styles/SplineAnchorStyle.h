#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ui_core
{
// The spline anchor handles of the curve display.
struct SplineAnchorStyle
{
    juce::Colour fillColour = juce::Colours::white;
    juce::Colour outlineColour = juce::Colours::black;
    float radius = 4.0f;
    float outlineWidth = 1.0f;
    juce::Colour selectedColour = juce::Colours::white; // not read by the handles
    float selectedScale = 1.0f;                         // not read by the handles
    float hitRadius = 7.0f;
    juce::Colour haloColour = juce::Colours::grey;
    float haloAlpha = 0.4f;
    float haloAlphaSelected = 0.8f;
    float haloRadius = 7.0f;
    juce::Colour markedFillColour = juce::Colours::orange;

    bool operator== (const SplineAnchorStyle&) const = default;
};
} // namespace ui_core
