/*
 * Turns a filter kind, sample rate, frequency, gain in decibels and Q into one normalised biquad
 * coefficient set. The gain becomes an amplitude and its square root A, and the clamped frequency
 * becomes an angle per sample. The chosen kind's cookbook formulas then fill b0..a2, and every
 * term is divided by a0.
 */
#include "dsp/pipeline/BiquadCoefficients.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dsp_core::audio_pipeline
{
BiquadCoefficients makeBiquadCoefficients (BiquadKind kind, double sampleRate, double frequency,
                                           double gainDecibels, double q)
{
    // Both shelves use this fixed Q of 1/sqrt 2, so the q argument only shapes the bell.
    constexpr double shelfQ = 0.7071067811865476;

    // For example, +6 dB gives a factor of about 1.995 and A of about 1.413, while -100 dB or
    // lower gives a factor of 0 and A of 0.
    const double gainFactor = gainDecibels <= -100.0 ? 0.0 : std::pow (10.0, gainDecibels / 20.0);
    const double A = std::sqrt (gainFactor);
    // At 44.1 kHz a request for 30 kHz is held to 0.45 x 44100 = 19845 Hz, and anything under 2 Hz
    // becomes 2 Hz.
    const double f = std::min (std::max (2.0, frequency), kMaxBiquadFrequencyRatio * sampleRate);
    // Angle in radians per sample; for example 1 kHz at 48 kHz gives about 0.1309.
    const double w = 2.0 * std::numbers::pi * f / sampleRate;
    const double cs = std::cos (w);
    const double sn = std::sin (w);

    double b0, b1, b2, a0, a1, a2;

    switch (kind)
    {
        case BiquadKind::LowShelf:
        {
            const double beta = sn * std::sqrt (A) / shelfQ;
            a0 = (A + 1) + (A - 1) * cs + beta;
            b0 = A * ((A + 1) - (A - 1) * cs + beta);
            b1 = 2 * A * ((A - 1) - (A + 1) * cs);
            b2 = A * ((A + 1) - (A - 1) * cs - beta);
            a1 = -2 * ((A - 1) + (A + 1) * cs);
            a2 = (A + 1) + (A - 1) * cs - beta;
            break;
        }
        case BiquadKind::HighShelf:
        {
            const double beta = sn * std::sqrt (A) / shelfQ;
            a0 = (A + 1) - (A - 1) * cs + beta;
            b0 = A * ((A + 1) + (A - 1) * cs + beta);
            b1 = -2 * A * ((A - 1) + (A + 1) * cs);
            b2 = A * ((A + 1) + (A - 1) * cs - beta);
            a1 = 2 * ((A - 1) - (A + 1) * cs);
            a2 = (A + 1) - (A - 1) * cs - beta;
            break;
        }
        case BiquadKind::Bell:
        default:
        {
            // A gain of silence would divide by A = 0; the bell then keeps its unit-gain shape.
            const double safeA = A > 0.0 ? A : 1.0e-5;
            // With q = 0.7071 at w = 0.1309, sn is about 0.1305, which gives alpha of about
            // 0.0923.
            const double alpha = sn / (2.0 * q);
            a0 = 1 + alpha / safeA;
            b0 = 1 + alpha * safeA;
            b1 = -2 * cs;
            b2 = 1 - alpha * safeA;
            a1 = -2 * cs;
            a2 = 1 - alpha / safeA;
            break;
        }
    }

    // Dividing by a0 makes the leading denominator term 1, so it is left out and the set is b0,
    // b1, b2, a1, a2.
    return { b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0 };
}
} // namespace dsp_core::audio_pipeline
