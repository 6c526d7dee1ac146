/*
 * Runs the inner stage between a juce Oversampling up- and down-sampler picked by factor index.
 * prepareToPlay must come first. It records the base rate and block size, rebuilds the
 * oversamplers if the channel count changed, initialises all of them and prepares the inner stage
 * at the oversampled rate. Until then process leaves the buffer alone. Blocks are split into
 * chunks no longer than the prepared size, and each chunk is processed in place.
 */
#include "dsp/pipeline/OversamplingWrapper.h"

#include "dsp/pipeline/BlockChunking.h"
#include "dsp/pipeline/PipelineLimits.h"

#include <algorithm>

namespace dsp_core::audio_pipeline
{
OversamplingWrapper::OversamplingWrapper (std::unique_ptr<AudioProcessingStage> innerStage, int index)
    : inner (std::move (innerStage))
    , factorIndex (std::clamp (index, 0, kNumFactors - 1))
{
    jassert (inner != nullptr);
    // Built at the default channel count, so every index has an oversampler before prepareToPlay.
    buildOversamplers (builtChannels);
}

void OversamplingWrapper::buildOversamplers (int numChannels)
{
    builtChannels = numChannels;
    // Index i oversamples by 2^i; index 0 runs at 1x.
    for (int i = 0; i < kNumFactors; ++i)
        oversamplers[(size_t) i] = std::make_unique<Oversampler> (
            (size_t) numChannels, (size_t) i, Oversampler::filterHalfBandPolyphaseIIR, true, false);
}

void OversamplingWrapper::setFactorIndex (int index)
{
    index = std::clamp (index, 0, kNumFactors - 1);
    if (index == factorIndex)
        return;

    factorIndex = index;
    // 48 kHz with 512 samples at index 2 prepares the inner stage for 192 kHz and 2048 samples.
    inner->prepareToPlay (baseSampleRate * getFactor(), baseBlockSize * getFactor(), preparedChannels);
}

void OversamplingWrapper::prepareToPlay (double sampleRate, int blockSize, int numChannels)
{
    baseSampleRate = sampleRate;
    // Blocks are processed in chunks of at most this, so a host's huge block size costs no memory.
    baseBlockSize = std::clamp (blockSize, 1, kMaxPreparedBlockSize);
    preparedChannels = numChannels;

    // At least one channel and at most kMaxPipelineChannels, so channelPointers in processChunk
    // always has room.
    const int channelsToBuild = std::clamp (numChannels, 1, kMaxPipelineChannels);
    if (channelsToBuild != builtChannels)
        buildOversamplers (channelsToBuild);

    for (auto& oversampler : oversamplers)
    {
        oversampler->initProcessing ((size_t) baseBlockSize);
        oversampler->reset();
    }
    prepared = true;

    inner->prepareToPlay (sampleRate * getFactor(), baseBlockSize * getFactor(), numChannels);
}

void OversamplingWrapper::process (juce::AudioBuffer<double>& buffer)
{
    if (!prepared)
        return;

    // The oversamplers hold state for the prepared block size only.
    forEachChunk (buffer, baseBlockSize, [this] (juce::AudioBuffer<double>& chunk) { processChunk (chunk); });
}

void OversamplingWrapper::processChunk (juce::AudioBuffer<double>& buffer)
{
    // Channels beyond those built pass through unprocessed.
    const int channels = std::min (buffer.getNumChannels(), builtChannels);
    const int numSamples = buffer.getNumSamples();
    if (channels == 0 || numSamples == 0)
        return;

    auto& oversampler = *oversamplers[(size_t) factorIndex];
    juce::dsp::AudioBlock<double> block (buffer.getArrayOfWritePointers(), (size_t) channels,
                                         (size_t) numSamples);
    auto upsampled = oversampler.processSamplesUp (block);

    // The oversampler's block spans every channel it was built for; hand on only the live ones.
    std::array<double*, kMaxPipelineChannels> channelPointers {};
    for (int ch = 0; ch < channels; ++ch)
        channelPointers[(size_t) ch] = upsampled.getChannelPointer ((size_t) ch);
    juce::AudioBuffer<double> upsampledBuffer (channelPointers.data(), channels,
                                               (int) upsampled.getNumSamples());
    inner->process (upsampledBuffer);

    // Writes the downsampled result back into the chunk's own channels.
    oversampler.processSamplesDown (block);
}

void OversamplingWrapper::reset()
{
    for (auto& oversampler : oversamplers)
        oversampler->reset();
    inner->reset();
}

juce::String OversamplingWrapper::getName() const
{
    return juce::String (getFactor()) + "x(" + inner->getName() + ")";
}

int OversamplingWrapper::getLatencySamples() const
{
    return getLatencySamplesAt (factorIndex);
}

int OversamplingWrapper::getLatencySamplesAt (int index) const
{
    index = std::clamp (index, 0, kNumFactors - 1);
    // The oversampler reports base-rate samples, while the inner stage counts oversampled ones.
    // Its latency is therefore divided by the factor and truncated: 10 samples at 4x adds 2.
    return static_cast<int> (oversamplers[(size_t) index]->getLatencyInSamples())
           + inner->getLatencySamples() / (1 << index);
}
} // namespace dsp_core::audio_pipeline
