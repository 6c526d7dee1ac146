/*
 * Turns the slot's LFO settings and the host transport into one modulation value per block. The
 * owner stores the transport with setHostTransport before process. Process then sets the phase in
 * one of two ways: from the song position when units are BPM, the tempo is above 0 and the host
 * plays, or else by advancing it sample by sample. It then applies the phase offset, evaluates the
 * shape and writes the result to the shared output value and, if one is set, to the history the
 * editor reads.
 */
#include "dsp/pipeline/LfoStage.h"

#include "dsp/GradientNoise.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dsp_core::audio_pipeline
{
namespace
{
// Maps any finite x into [0, 1): -0.25 gives 0.75, and a tiny negative remainder whose sum with
// 1.0 rounds to 1.0 becomes 0.
double wrapUnit (double x)
{
    double p = std::fmod (x, 1.0);
    if (p < 0.0)
        p += 1.0;
    return p >= 1.0 ? 0.0 : p;
}
} // namespace

void LfoStage::setHostTransport (double tempoBpm, double positionQuarterNotes, bool isPlaying)
{
    // A host may report NaN or infinity: such a value counts as not reported.
    tempo = std::isfinite (tempoBpm) ? tempoBpm : 120.0;
    position = std::isfinite (positionQuarterNotes) ? positionQuarterNotes : 0.0;
    playing = isPlaying;
}

double LfoStage::divisionLengthQuarterNotes (int divisionIndex, int flavourIndex)
{
    static constexpr double lengths[] = { 0.25, 0.5, 1.0, 2.0, 4.0, 8.0, 16.0 };
    // Divisions outside 0..6 fall back to one quarter note. Triplet takes 2/3 and dotted 1.5 of
    // the base, so division 2 as a triplet lasts 0.667 quarter notes.
    const double base = divisionIndex >= 0 && divisionIndex < 7 ? lengths[divisionIndex] : 1.0;
    if (flavourIndex == 1)
        return base * 2.0 / 3.0;
    if (flavourIndex == 2)
        return base * 1.5;
    return base;
}

double LfoStage::shapeValue (int shapeIndex, double p, double t, std::uint32_t noiseSeed)
{
    // An int outside the enum reaches default and yields 0. Random reads the running time t, not
    // the phase, so its pattern does not repeat every cycle.
    switch (static_cast<LfoShape> (shapeIndex))
    {
        case LfoShape::Sine:
            return 0.5 + 0.5 * std::sin (2.0 * std::numbers::pi * p);
        case LfoShape::Triangle:
            return 1.0 - std::abs (2.0 * p - 1.0);
        case LfoShape::Saw:
            return p;
        case LfoShape::Square:
            return p < 0.5 ? 1.0 : 0.0;
        case LfoShape::Random:
            return 0.5 + 0.5 * std::tanh (5.0 * gradientNoise (4.0 * t, noiseSeed));
        case LfoShape::Off:
        default:
            return 0.0;
    }
}

void LfoStage::prepareToPlay (double newSampleRate, int, int)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 48000.0;
}

void LfoStage::reset()
{
    phase = 0.0;
    cycles = 0.0;
    *output = 0.0;
}

void LfoStage::process (juce::AudioBuffer<double>& buffer)
{
    // While disabled or Off the output is 0 and the phase and cycle count hold.
    if (!enabled || shape == (int) LfoShape::Off)
    {
        *output = 0.0;
        return;
    }

    const int numSamples = buffer.getNumSamples();
    // BPM units with a tempo of 0 or less fall back to the Hz rate.
    const bool tempoKnown = units == 1 && tempo > 0.0;

    if (tempoKnown && playing)
    {
        // Locked to the host: the phase at the block's last sample follows the song position.
        const double length = divisionLengthQuarterNotes (division, flavour);
        // Quarter notes per sample: 120 BPM at 48 kHz gives 120 / 2,880,000 ≈ 4.17e-5. A
        // 512-sample block from position 10 then ends at 10.0213, which is phase 0.0213 with a
        // one-quarter division.
        const double perSample = tempo / (sampleRate * 60.0);
        if (numSamples > 0)
        {
            const double cyclesAtEnd = (position + (numSamples - 1) * perSample) / length;
            phase = wrapUnit (cyclesAtEnd);
            cycles = cyclesAtEnd;
        }
    }
    else
    {
        // Stopped in BPM units, the LFO free-runs at the tempo-derived rate. In Hz a negative or
        // non-finite rate stops it. 2 Hz at 48 kHz adds about 4.17e-5 per sample.
        const double increment =
            tempoKnown ? tempo / 60.0 / divisionLengthQuarterNotes (division, flavour) / sampleRate
                       : (rateHz > 0.0 && std::isfinite (rateHz) ? rateHz : 0.0) / sampleRate;
        for (int i = 0; i < numSamples; ++i)
        {
            phase += increment;
            // Subtracting the floor rather than 1 also copes with an increment of more than one
            // cycle.
            if (phase >= 1.0)
                phase -= std::floor (phase);
            cycles += increment;
        }
    }

    // Whatever went in, the phase never sticks at NaN.
    if (!std::isfinite (phase))
        phase = 0.0;
    // Keeps the cycle count below kCycleWrap in magnitude; a non-finite count restarts at 0.
    cycles = std::isfinite (cycles) ? std::fmod (cycles, kCycleWrap) : 0.0;
    const double offset = std::isfinite (phaseOffset) ? phaseOffset : 0.0;
    const double p = wrapUnit (offset + phase);
    *output = shapeValue (shape, p, cycles + offset, seed);

    if (history != nullptr)
    {
        // Relaxed stores: each field is a single word the editor reads on its own.
        history->lfoPhase.store (p, std::memory_order_relaxed);
        history->lfoCycles.store (cycles, std::memory_order_relaxed);
    }
}
} // namespace dsp_core::audio_pipeline
