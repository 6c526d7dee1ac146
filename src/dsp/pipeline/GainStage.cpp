/*
 * Runs a linearly ramped gain over the buffer once it is prepared, cutting long blocks into slices
 * of at most 1024 samples.
 */
#include "dsp/pipeline/GainStage.h"

#include <algorithm>

namespace dsp_core::audio_pipeline
{
void GainStage::prepareToPlay (double newSampleRate, int blockSize, int numChannels)
{
    sampleRate = newSampleRate;
    gain.setRampDurationSeconds (kRampSeconds);
    // Block size and channel count are raised to at least 1, because the process spec holds
    // unsigned values. A host value of 0 or below still prepares one sample and one channel.
    gain.prepare ({ newSampleRate, static_cast<juce::uint32> (std::max (blockSize, 1)),
                    static_cast<juce::uint32> (std::max (numChannels, 1)) });
    prepared = true;
}

void GainStage::process (juce::AudioBuffer<double>& buffer)
{
    // Before the first prepare, or with no channels, the audio passes unchanged.
    if (!prepared || buffer.getNumChannels() == 0)
        return;

    // JUCE's gain keeps one factor per sample on the stack; slices bound that for any block length.
    constexpr int kSlice = 1024;
    juce::dsp::AudioBlock<double> block (buffer);
    const auto numSamples = block.getNumSamples();
    for (size_t start = 0; start < numSamples; start += kSlice)
    {
        // The last slice takes what remains. For example, a 2500-sample block runs as 1024, 1024
        // and 452.
        auto slice = block.getSubBlock (start, std::min<size_t> (kSlice, numSamples - start));
        gain.process (juce::dsp::ProcessContextReplacing<double> (slice));
    }
}
} // namespace dsp_core::audio_pipeline
