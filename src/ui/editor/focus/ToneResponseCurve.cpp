/*
 * Computes the dB response curve a tone stage would draw, one value per display frequency,
 * choosing the formula by stage type. The ladder types use the pipeline's ladder magnitudes. The
 * shelf and peak types multiply JUCE biquad magnitudes. Type 10 blends the impulse response's own
 * dB table with the dry signal. compute clamps the shared cutoff and gain once and dispatches to a
 * helper, and every helper converts through toDecibels.
 */
#include "ui/editor/focus/ToneResponseCurve.h"

#include "dsp/pipeline/ToneStage.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace kxd::tone_response
{
namespace
{
using Coefficients = juce::dsp::IIR::Coefficients<double>;

constexpr double butterworthQ = 0.7071067811865476;
// 20 * log10(1e-9) = -180 dB, so a zero or negative magnitude becomes -180 dB instead of minus
// infinity.
constexpr double magnitudeFloor = 1.0e-9;

double toDecibels (double magnitude)
{
    return 20.0 * std::log10 (std::max (magnitude, magnitudeFloor));
}

template <typename Magnitude>
void fill (const double* frequencies, double* magnitudesDb, int numPoints, Magnitude&& magnitudeAt)
{
    for (int i = 0; i < numPoints; ++i)
        magnitudesDb[i] = toDecibels (magnitudeAt (frequencies[i]));
}

void fillLadder (const Inputs& in, const double* frequencies, double* out, int numPoints, bool lowpass,
                 int poles, double fc)
{
    // Resonance 0..1 maps to k = 0..3.5, and the lift is 20 * log10(k + 1); at full resonance that
    // is 20 * log10(4.5), about 13.1 dB.
    const auto k = 3.5 * juce::jlimit (0.0, 1.0, in.resonance);
    const auto resonanceLiftDb = 20.0 * std::log10 (k + 1.0);
    // Fat 0..100 % maps to a 0..6 dB low shelf at 200 Hz, built only for the lowpass types; 50 %
    // gives 3 dB, and -1000 is the dB value treated as silence by decibelsToGain.
    const auto fatDb = juce::jlimit (0.0, 100.0, in.fatPercent) / 100.0 * 6.0;
    Coefficients::Ptr fatShelf;
    if (lowpass && fatDb > 0.0)
        fatShelf = Coefficients::makeLowShelf (in.sampleRate, 200.0, butterworthQ,
                                               juce::Decibels::decibelsToGain (fatDb, -1000.0));
    for (int i = 0; i < numPoints; ++i)
    {
        const auto f = frequencies[i];
        auto magnitude = lowpass ? dsp_core::audio_pipeline::ladderLowpassMagnitude (f, fc, k, poles)
                                 : dsp_core::audio_pipeline::ladderHighpassMagnitude (f, fc, k, poles);
        if (fatShelf != nullptr)
            magnitude *= fatShelf->getMagnitudeForFrequency (f, in.sampleRate);
        // The resonance lift is added equally at every frequency, so it raises the whole curve
        // rather than shaping it.
        out[i] = toDecibels (magnitude) + resonanceLiftDb;
    }
}

void fillFilters (const Inputs& in, const double* frequencies, double* out, int numPoints,
                  std::initializer_list<Coefficients::Ptr> filters)
{
    fill (frequencies, out, numPoints,
          [&] (double f)
          {
              auto magnitude = 1.0;
              for (const auto& filter : filters)
                  magnitude *= filter->getMagnitudeForFrequency (f, in.sampleRate);
              return magnitude;
          });
}
} // namespace

void compute (const Inputs& in, const double* frequencies, double* out, int numPoints)
{
    const auto fc = juce::jlimit (20.0, 20000.0, in.cutoffHz);
    // Gain is clamped to ±24 dB, then made linear: 6 dB becomes about 1.995.
    const auto gain = std::pow (10.0, juce::jlimit (-24.0, 24.0, in.gainDecibels) / 20.0);
    const auto rate = in.sampleRate;

    switch (in.type)
    {
        case 1:
        case 2:
            // Types 1 and 2 are lowpass ladders with 2 and 4 poles; types 8 and 9 below are the
            // highpass counterparts.
            fillLadder (in, frequencies, out, numPoints, true, in.type == 1 ? 2 : 4, fc);
            return;
        case 8:
        case 9:
            fillLadder (in, frequencies, out, numPoints, false, in.type == 8 ? 2 : 4, fc);
            return;
        case 3:
            fillFilters (in, frequencies, out, numPoints,
                         { Coefficients::makeLowShelf (rate, fc, butterworthQ, gain) });
            return;
        case 4:
            fillFilters (in, frequencies, out, numPoints,
                         { Coefficients::makeHighShelf (rate, fc, butterworthQ, gain) });
            return;
        case 5:
        {
            // The low shelf sits below the high shelf at a clamped ratio, with the same gain; for
            // example, fc 1000 Hz and ratio 0.1 give 100 Hz, and the result is clamped to
            // 20..20000 Hz again.
            const auto lowFc = juce::jlimit (20.0, 20000.0, fc * juce::jlimit (0.015, 0.5, in.lowShelfRatio));
            fillFilters (in, frequencies, out, numPoints,
                         { Coefficients::makeHighShelf (rate, fc, butterworthQ, gain),
                           Coefficients::makeLowShelf (rate, lowFc, butterworthQ, gain) });
            return;
        }
        case 6:
            fillFilters (in, frequencies, out, numPoints,
                         { Coefficients::makePeakFilter (rate, fc, juce::jlimit (0.1, 10.0, in.q), gain) });
            return;
        case 10:
            if (in.impulseResponseDb != nullptr)
            {
                // Blends linearly, as dry (1 - mix) plus wet: mix 0.5 with an IR point at -6 dB
                // (0.501) gives 0.75, about -2.5 dB. The table must hold numPoints values.
                const auto mix = juce::jlimit (0.0, 1.0, in.irMix);
                for (int i = 0; i < numPoints; ++i)
                    out[i] = toDecibels (1.0 - mix + mix * std::pow (10.0, in.impulseResponseDb[i] / 20.0));
                return;
            }
            // Type 10 without a loaded table falls through to the flat curve.
            break;
        default:
            break;
    }
    // Flat 0 dB for off, for hysteresis, for unknown types and for type 10 without a table.
    std::fill (out, out + numPoints, 0.0);
}
} // namespace kxd::tone_response
