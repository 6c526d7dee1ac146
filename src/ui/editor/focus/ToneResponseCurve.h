#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace kxd::tone_response
{
// Everything the drawn tone response depends on. Compared exactly: the curve is recomputed only
// when one of these changed, because it runs inside the editor's 16 ms timer.
struct Inputs
{
    int type = 0;
    double cutoffHz = 0.0;
    double resonance = 0.0;
    double gainDecibels = 0.0;
    double fatPercent = 0.0;
    double lowShelfRatio = 0.0;
    double q = 0.0;
    double irMix = 0.0;
    double sampleRate = 0.0;
    // The impulse response's own magnitudes in dB, one per point of the same frequency grid; null
    // without a file. The path beside it tells a new table from the old one at the same address.
    const double* impulseResponseDb = nullptr;
    juce::String impulseResponsePath;

    bool operator== (const Inputs&) const = default;
};

// Writes the response of a tone stage with these inputs, in dB, for each frequency of the grid.
// Types 0 (off), 7 (hysteresis) and any unknown type are flat.
void compute (const Inputs& inputs, const double* frequencies, double* magnitudesDb, int numPoints);
} // namespace kxd::tone_response
