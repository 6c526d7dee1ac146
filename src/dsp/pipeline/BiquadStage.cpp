/*
 * Runs one biquad kind over each channel in place, with frequency, gain and Q gliding after a
 * change. The setters only store values. Process spots a change by comparing against the last
 * values it saw and retargets the matching smoother. Every per-channel filter points at the same
 * coefficient object, so one in-place write retunes all channels. Prepare sets the sample rate and
 * the ramp length, then resets.
 */
#include "dsp/pipeline/BiquadStage.h"

#include <algorithm>

namespace dsp_core::audio_pipeline
{
BiquadStage::BiquadStage (BiquadKind k, double f, double g, double qValue)
    : kind (k)
    , frequency (f)
    , gainDecibels (g)
    , q (qValue)
{
    // Identity coefficients (b0 = 1, a0 = 1), so the filters pass audio unchanged and own a shared
    // coefficient object even before prepare.
    coefficients = new juce::dsp::IIR::Coefficients<double> (1.0, 0.0, 0.0, 1.0, 0.0, 0.0);
    for (auto& filter : filters)
        filter.coefficients = coefficients;
    frequencySmoother.setCurrentAndTargetValue (frequency);
    gainSmoother.setCurrentAndTargetValue (gainDecibels);
    qSmoother.setCurrentAndTargetValue (q);
}

BiquadCoefficients BiquadStage::getCurrentCoefficients() const
{
    // The raw array holds the normalised b0, b1, b2, a1, a2 in the same order as
    // BiquadCoefficients.
    const auto* c = coefficients->getRawCoefficients();
    return { c[0], c[1], c[2], c[3], c[4] };
}

void BiquadStage::writeCoefficients (double f, double g, double qValue)
{
    const auto c = makeBiquadCoefficients (kind, sampleRate, f, g, qValue);
    // Copies into the shared object in place, so retuning never allocates and reaches every
    // channel at once.
    std::copy (c.begin(), c.end(), coefficients->getRawCoefficients());
}

// The loop starts at the smaller of the old and new counts, so channels that stay active keep
// their state. For example, going from 1 channel to 2 clears channel 1 and everything above it
// before it joins.
void BiquadStage::followChannelCount (int numChannels)
{
    // A channel that was not running keeps no memory of an earlier run.
    for (int ch = std::min (numChannels, activeChannels); ch < kMaxPipelineChannels; ++ch)
        filters[(size_t) ch].reset();
    activeChannels = numChannels;
}

bool BiquadStage::isRamping() const
{
    return frequencySmoother.isSmoothing() || gainSmoother.isSmoothing() || qSmoother.isSmoothing();
}

void BiquadStage::prepareToPlay (double newSampleRate, int, int numChannels)
{
    sampleRate = newSampleRate;
    writeCoefficients (frequency, gainDecibels, q);
    activeChannels = std::clamp (numChannels, 0, kMaxPipelineChannels);
    // For example, 2 ms at 48 kHz gives 96 steps per glide.
    const int steps = (int) std::floor (kRampSeconds * sampleRate);
    frequencySmoother.reset (steps);
    gainSmoother.reset (steps);
    qSmoother.reset (steps);
    // Snaps the smoothers to the current values and clears the filters, so a fresh prepare starts
    // with no glide and no old history.
    reset();
}

void BiquadStage::reset()
{
    frequencySmoother.setCurrentAndTargetValue (frequency);
    gainSmoother.setCurrentAndTargetValue (gainDecibels);
    qSmoother.setCurrentAndTargetValue (q);
    // Recording the applied values here means process starts no glide until a setter changes one
    // of them.
    lastFrequency = frequency;
    lastGainDecibels = gainDecibels;
    lastQ = q;
    writeCoefficients (frequency, gainDecibels, q);
    for (auto& filter : filters)
        filter.reset();
}

void BiquadStage::process (juce::AudioBuffer<double>& buffer)
{
    // Channels above kMaxPipelineChannels are left untouched.
    const int numChannels = std::min (buffer.getNumChannels(), kMaxPipelineChannels);
    const int numSamples = buffer.getNumSamples();

    // The channel count is tracked even while the stage is disabled, so a channel that joined in
    // the meantime is cleared before it is filtered.
    if (numChannels != activeChannels)
        followChannelCount (numChannels);

    // While disabled, audio passes unchanged and setter changes wait. Once the stage is enabled
    // again, they glide in from the last applied values.
    if (!enabled)
        return;

    // The smoother is retargeted only on a real change, so an unchanged value never restarts its
    // glide.
    if (frequency != lastFrequency)
    {
        frequencySmoother.setTargetValue (frequency);
        lastFrequency = frequency;
    }
    if (gainDecibels != lastGainDecibels)
    {
        gainSmoother.setTargetValue (gainDecibels);
        lastGainDecibels = gainDecibels;
    }
    if (q != lastQ)
    {
        qSmoother.setTargetValue (q);
        lastQ = q;
    }

    auto* const* channels = buffer.getArrayOfWritePointers();

    // Settled: the coefficients are computed once from the current values and used for the whole
    // block.
    if (!isRamping())
    {
        writeCoefficients (frequencySmoother.getCurrentValue(), gainSmoother.getCurrentValue(),
                           qSmoother.getCurrentValue());
        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto& filter = filters[(size_t) ch];
            double* data = channels[ch];
            for (int i = 0; i < numSamples; ++i)
                data[i] = filter.processSample (data[i]);
        }
        return;
    }

    // Gliding: each sample advances all three smoothers and rewrites the shared coefficients
    // before every channel is filtered at that sample. That is why samples form the outer loop and
    // channels the inner one.
    for (int i = 0; i < numSamples; ++i)
    {
        const double f = frequencySmoother.getNextValue();
        const double g = gainSmoother.getNextValue();
        const double qValue = qSmoother.getNextValue();
        writeCoefficients (f, g, qValue);
        for (int ch = 0; ch < numChannels; ++ch)
            channels[ch][i] = filters[(size_t) ch].processSample (channels[ch][i]);
    }
}
} // namespace dsp_core::audio_pipeline
