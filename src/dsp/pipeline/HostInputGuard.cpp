/*
 * Sits in front of the wrapped chain and prepares, resets and feeds it only after a usable sample
 * rate. Each block is cleared of non-finite samples before the chain runs.
 */
#include "dsp/pipeline/HostInputGuard.h"

#include "dsp/pipeline/FiniteSamples.h"
#include "dsp/pipeline/PipelineLimits.h"

#include <algorithm>

namespace dsp_core::audio_pipeline
{
HostInputGuard::HostInputGuard (std::unique_ptr<AudioProcessingStage> wrapped)
    : chain (std::move (wrapped))
{
}

void HostInputGuard::prepareToPlay (double sampleRate, int blockSize, int numChannels)
{
    // Cleared first, so a refused rate also undoes an earlier successful prepare.
    prepared = false;
    if (!isUsableSampleRate (sampleRate))
        return;
    // A block size of 0 or less becomes 512, and a negative channel count becomes 0.
    chain->prepareToPlay (sampleRate, blockSize > 0 ? blockSize : kFallbackBlockSize,
                          std::max (0, numChannels));
    prepared = true;
}

void HostInputGuard::process (juce::AudioBuffer<double>& buffer)
{
    if (!prepared)
        return;
    // The buffer is repaired in place, so the chain never receives NaN or infinite samples.
    replaceNonFiniteWithZero (buffer);
    chain->process (buffer);
}

void HostInputGuard::reset()
{
    if (prepared)
        chain->reset();
}
} // namespace dsp_core::audio_pipeline
