#pragma once

#include <array>

namespace dsp_core::audio_pipeline
{
enum class BiquadKind
{
    LowShelf,
    HighShelf,
    Bell
};

// Normalised second-order section: b0, b1, b2, a1, a2 (a0 divided out).
using BiquadCoefficients = std::array<double, 5>;

// Highest frequency a tone biquad is tuned to, as a fraction of the sample rate. Beyond it the
// cookbook formulas fold over Nyquist and can give unstable filters at low host rates.
inline constexpr double kMaxBiquadFrequencyRatio = 0.45;

// Audio EQ Cookbook shelves (Q = 1/sqrt 2) and bell, as JUCE's coefficient makers compute them.
// The frequency is limited to [2 Hz, 0.45 x rate] and a gain of -100 dB or less means silence.
BiquadCoefficients makeBiquadCoefficients (BiquadKind kind, double sampleRate, double frequency,
                                           double gainDecibels, double q);
} // namespace dsp_core::audio_pipeline
