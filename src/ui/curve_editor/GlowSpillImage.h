#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ui_core
{
// The spill image's resolution relative to the display's.
constexpr float spillImageScale = 0.25f;

// The numbers of the quarter-resolution glow image that spills around the display.
struct SpillNumbers
{
    float strokeWidth = 4.0f; // in display units, never below 4 so the thin spill stays visible
    int blurRadius = 2;       // in image pixels
    float gain = 1.0f;        // brings the blurred, spread-out stroke back up, 1 to 16
};

SpillNumbers spillNumbers (float curveWidth, float glowIntensity, float spillBlurScale);

// Every byte of every pixel times the gain, saturating at 255; nothing for a gain of 1 or less.
void amplifyBytes (juce::Image&, float gain);

// Fades every byte towards the image's edges over round(edgeFade / 4) pixels (at most half the
// image) with a smoothstep, so the spill ends softly at the overlay's border.
void fadeEdges (juce::Image&, float edgeFade);
} // namespace ui_core
