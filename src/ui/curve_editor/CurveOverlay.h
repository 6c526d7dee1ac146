#pragma once

#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <cstdint>

namespace ui_core
{
// An extra curve on the curve display that is not a transfer function: a tone stage's frequency
// response, a modulator's shape or its recent history. The display reads the values in place; every
// pointer belongs to the owner, which keeps it valid while the overlay is stored.
struct CurveOverlay
{
    // The values: exactly one of the two is set. Plain doubles (the tone magnitudes) or atomics written
    // by the audio thread (the modulator history ring).
    const double* data = nullptr;
    const std::atomic<double>* atomicData = nullptr;
    int count = 0;
    // Moves whenever the values change; the cached path is rebuilt only then.
    const std::atomic<std::uint64_t>* version = nullptr;
    // The ring's next write position, for x mode 2.
    const std::atomic<std::int32_t>* writeIndex = nullptr;
    // 0 linear; 1 log frequency (values already spread evenly on the log axis, placed as 0);
    // 2 ring history, newest value at the right edge.
    std::uint8_t xMode = 0;
    // 0 unipolar [0, 1]; 1 bipolar [-1, 1]; 2 decibels within +-decibelRange.
    std::uint8_t yMode = 0;
    double minFrequency = 10.0;
    double maxFrequency = 20000.0;
    double decibelRange = 24.0;
    // Multiplies each value before it is placed, except on the cut decibel curve.
    float gain = 1.0f;
    juce::Colour colour = juce::Colours::white;
    float strokeWidth = 1.25f;
    float alpha = 0.65f;
    // Position in [0, 1] of a band in which the curve is drawn again in the marker style; none when null.
    const double* markerPosition = nullptr;
    juce::Colour markerColour = juce::Colours::white;
    float markerWidth = 1.5f;
    float markerAlpha = 0.85f;
    // Band width as a fraction of the plot width, used within [0.005, 0.5].
    float markerBandWidth = 0.04f;
    bool glow = false;
    juce::Colour coreColour = juce::Colours::white;
    float coreWidth = 1.0f;
    bool visible = true;
};

// An overlay's path in display coordinates, with the version it was built from (-1: none), and the
// same path with the points dropped that do not move it visibly, which is what is stroked.
struct OverlayPathCache
{
    juce::Path path;
    std::int64_t versionKey = -1;
    juce::Path stroked;
};

// Whether the display can draw the overlay: values, at least two, a write index only on a ring whose
// size is a power of two, a positive frequency range on a log axis, a positive decibel range.
bool isValidOverlay (const CurveOverlay&);

// Appends the overlay's curve, mapped into the plot rectangle by its own axes, to the path.
void buildOverlayPath (const CurveOverlay&, juce::Rectangle<float> plot, juce::Path&);
} // namespace ui_core
