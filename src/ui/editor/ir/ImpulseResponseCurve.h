#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <array>

namespace KXD::IR
{
constexpr int curvePoints = 1024;
using CurveDb = std::array<double, curvePoints>;

// The magnitude response of an impulse response at the given display frequencies, in dB: 0 at
// its peak, never below -60, smoothed over 1/12 octave. Frequencies at or above Nyquist (or 0, as
// before the tone stage is prepared) sit at the floor before the normalisation. Invalid input (no
// samples, no sample rate) gives a flat 0 dB curve.
CurveDb computeImpulseResponseCurve (const float* samples, int numSamples, double sampleRate,
                                     const CurveDb& frequencies);

// Reads at most the first 65536 samples of an impulse-response file as one mono signal (the mean of
// the first two channels) and computes its curve; a flat 0 dB curve when the file cannot be read.
CurveDb computeImpulseResponseCurve (juce::AudioFormatManager& formats, const juce::File& file,
                                     const CurveDb& frequencies);
} // namespace KXD::IR
