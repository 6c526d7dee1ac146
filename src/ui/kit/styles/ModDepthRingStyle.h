#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ui_core
{
// The modulation-depth ring around a knob; alphas replace the colours' own.
struct ModDepthRingStyle
{
    juce::Colour trackColour = juce::Colours::white;
    float trackAlpha = 0.18f;
    float trackWidth = 2.0f;
    juce::Colour depthColour = juce::Colours::white; // between the value and value plus depth
    float depthAlpha = 0.85f;
    float depthWidth = 2.5f;
    juce::Colour thumbColour = juce::Colours::white; // the dot at the depth end
    float thumbAlpha = 1.0f;
    float thumbRadius = 4.5f;
    float minRadius = 22.0f;
    float hitTolerance = 8.0f;    // pixels from the ring that still hit it
    float halfSweep = 2.3561945f; // half the ring's span in radians (0.75 pi)

    bool operator== (const ModDepthRingStyle&) const = default;
};
} // namespace ui_core
