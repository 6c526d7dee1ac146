/*
 * A first-order high-pass per channel, all sharing one coefficient set built in prepareToPlay.
 * Process first follows the channel count, clearing channels that join. It then filters each
 * active channel in place and flushes tiny filter state at the end of each block.
 */
#include "dsp/pipeline/DCBlockingFilter.h"

#include <algorithm>

namespace dsp_core::audio_pipeline
{
DCBlockingFilter::DCBlockingFilter (double cutoff)
    : cutoffHz (cutoff)
{
}

void DCBlockingFilter::prepareToPlay (double newSampleRate, int, int numChannels)
{
    sampleRate = newSampleRate;
    // For example, 5 Hz at 48 kHz gives a real high-pass. A zero rate, or a cutoff of zero or at
    // or above Nyquist, falls back to identity coefficients.
    if (sampleRate > 0.0 && cutoffHz > 0.0 && cutoffHz < 0.5 * sampleRate)
        coefficients = juce::dsp::IIR::Coefficients<double>::makeFirstOrderHighPass (sampleRate, cutoffHz);
    else
        coefficients = new juce::dsp::IIR::Coefficients<double> (1.0, 0.0, 1.0, 0.0); // pass-through

    for (auto& filter : filters)
    {
        filter.coefficients = coefficients;
        filter.reset();
    }
    activeChannels = std::clamp (numChannels, 0, kMaxPipelineChannels);
}

void DCBlockingFilter::process (juce::AudioBuffer<double>& buffer)
{
    // Until prepareToPlay runs there are no coefficients, and the buffer passes unchanged.
    if (coefficients == nullptr)
        return;

    const int channels = std::min (buffer.getNumChannels(), kMaxPipelineChannels);
    // As in the other stages, the reset begins at the smaller of the old and new counts, so
    // continuing channels keep their state.
    if (channels != activeChannels)
    {
        // A channel that was not running keeps no memory of an earlier run.
        for (int ch = std::min (channels, activeChannels); ch < kMaxPipelineChannels; ++ch)
            filters[(size_t) ch].reset();
        activeChannels = channels;
    }

    // The channel count above is followed even while disabled, so re-enabling never resumes a
    // channel with stale memory.
    if (!enabled)
        return;

    const int numSamples = buffer.getNumSamples();
    for (int ch = 0; ch < channels; ++ch)
    {
        auto& filter = filters[(size_t) ch];
        auto* samples = buffer.getWritePointer (ch);
        for (int i = 0; i < numSamples; ++i)
            samples[i] = filter.processSample (samples[i]);
        // Flushes the filter state when it has decayed to tiny values, so the tail after the
        // signal stops does not linger in denormals.
        filter.snapToZero();
    }
}

void DCBlockingFilter::reset()
{
    for (auto& filter : filters)
        filter.reset();
}
} // namespace dsp_core::audio_pipeline
