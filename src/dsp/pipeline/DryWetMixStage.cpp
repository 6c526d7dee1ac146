/*
 * Splits host blocks to the prepared size and then works on each chunk in turn. The input is
 * copied into dryBuffer, the dry copy runs through its own oversampling wrapper, and a
 * power-of-two ring delays it by the latency difference. The wet chain then processes the buffer
 * in place, and a smoothed mix crossfades the two. prepareToPlay must come first, since it sizes
 * every buffer. updateDryDelay must be called again whenever either path's latency changes.
 */
#include "dsp/pipeline/DryWetMixStage.h"

#include "dsp/pipeline/BlockChunking.h"

#include <algorithm>
#include <array>

namespace dsp_core::audio_pipeline
{
static_assert ((DryWetMixStage::kRingSize & (DryWetMixStage::kRingSize - 1)) == 0,
               "the ring index wraps with a mask");

DryWetMixStage::DryWetMixStage (std::unique_ptr<AudioProcessingStage> wetStage,
                                std::unique_ptr<OversamplingWrapper> dryPath)
    : wet (std::move (wetStage))
    , dryWrapper (std::move (dryPath))
{
    jassert (wet != nullptr && dryWrapper != nullptr);
}

int DryWetMixStage::updateDryDelay()
{
    // For example, wet 64 and dry 48 store a delay of 16, while wet 40 and dry 48 return -8 with a
    // delay of 0.
    const int difference = wet->getLatencySamples() - dryWrapper->getLatencySamples();
    if (difference < 0)
    {
        dryDelay = 0;
        return difference;
    }
    // Capped at one less than the ring size, because a delay equal to the size would read back the
    // slot just written.
    dryDelay = std::min (difference, kRingSize - 1);
    return dryDelay;
}

void DryWetMixStage::prepareToPlay (double sampleRate, int blockSize, int numChannels)
{
    // A block size of zero or less is taken as 1. A nonzero preparedBlockSize then marks the stage
    // as prepared.
    preparedBlockSize = std::max (blockSize, 1);
    // Both buffers are sized for the maximum channel count here, so processChunk never allocates
    // whatever count arrives.
    dryBuffer.setSize (kMaxPipelineChannels, preparedBlockSize);
    dryBuffer.clear();
    ring.setSize (kMaxPipelineChannels, kRingSize);
    ring.clear();
    dryWrapper->prepareToPlay (sampleRate, blockSize, numChannels);
    writeIndex = 0;
    wet->prepareToPlay (sampleRate, blockSize, numChannels);
    // Computed after both paths are prepared, from the latencies they report at that point.
    updateDryDelay();
    mixSmoother.reset (sampleRate, kRampSeconds);
    // Every prepare returns the mix to fully wet with no ramp, dropping any earlier target.
    mixSmoother.setCurrentAndTargetValue (1.0);
}

void DryWetMixStage::process (juce::AudioBuffer<double>& buffer)
{
    // Before prepare there is no dry buffer or ring, so only the wet chain runs.
    if (preparedBlockSize == 0)
    {
        wet->process (buffer);
        return;
    }

    // The root of the chain: a host block longer than prepared is split here, so no stage inside
    // sees more samples than it was prepared for.
    forEachChunk (buffer, preparedBlockSize,
                  [this] (juce::AudioBuffer<double>& chunk) { processChunk (chunk); });
}

void DryWetMixStage::processChunk (juce::AudioBuffer<double>& buffer)
{
    const int numSamples = buffer.getNumSamples();
    const int channels = std::min (buffer.getNumChannels(), kMaxPipelineChannels);

    for (int ch = 0; ch < channels; ++ch)
    {
        // A buffer flagged as cleared is taken as silence, so the dry copy is zeroed instead of
        // copied.
        if (buffer.hasBeenCleared())
            dryBuffer.clear (ch, 0, numSamples);
        else
            dryBuffer.copyFrom (ch, 0, buffer, ch, 0, numSamples);
    }

    // When getFactorIndex is 0, the dry copy skips the wrapper. The view covers only the active
    // channels and this chunk's length.
    if (dryWrapper->getFactorIndex() > 0 && channels > 0)
    {
        juce::AudioBuffer<double> dryView (dryBuffer.getArrayOfWritePointers(), channels, numSamples);
        dryWrapper->process (dryView);
    }

    if (dryDelay > 0)
    {
        constexpr int mask = kRingSize - 1;
        std::array<double*, kMaxPipelineChannels> dry {}, delay {};
        for (int ch = 0; ch < channels; ++ch)
        {
            dry[(size_t) ch] = dryBuffer.getWritePointer (ch);
            delay[(size_t) ch] = ring.getWritePointer (ch);
        }
        for (int i = 0; i < numSamples; ++i)
        {
            // For example, writeIndex 5 with a delay of 16 reads (5 + 1024 - 16) & 1023 = 1013,
            // the sample written 16 samples earlier.
            const int readIndex = (writeIndex + kRingSize - dryDelay) & mask;
            for (int ch = 0; ch < channels; ++ch)
            {
                delay[(size_t) ch][writeIndex] = dry[(size_t) ch][i];
                dry[(size_t) ch][i] = delay[(size_t) ch][readIndex];
            }
            writeIndex = (writeIndex + 1) & mask;
        }
    }

    // The wet chain works in place, so from here on the buffer holds wet samples and dryBuffer
    // holds the aligned dry ones.
    wet->process (buffer);

    // Fully wet and settled: the output is the wet signal as it stands.
    if (!mixSmoother.isSmoothing() && mixSmoother.getCurrentValue() == 1.0)
        return;

    std::array<double*, kMaxPipelineChannels> out {};
    std::array<const double*, kMaxPipelineChannels> dry {};
    for (int ch = 0; ch < channels; ++ch)
    {
        out[(size_t) ch] = buffer.getWritePointer (ch);
        dry[(size_t) ch] = dryBuffer.getReadPointer (ch);
    }
    for (int i = 0; i < numSamples; ++i)
    {
        // One mix value per sample is shared by all channels. For example, m = 0.25 gives 0.75 dry
        // plus 0.25 wet.
        const double m = mixSmoother.getNextValue();
        for (int ch = 0; ch < channels; ++ch)
            out[(size_t) ch][i] = (1.0 - m) * dry[(size_t) ch][i] + m * out[(size_t) ch][i];
    }
}

void DryWetMixStage::reset()
{
    dryBuffer.clear();
    ring.clear();
    writeIndex = 0;
    dryWrapper->reset();
    wet->reset();
    // Jumps the mix straight to its target, so a reset ends any crossfade in progress.
    mixSmoother.setCurrentAndTargetValue (mixSmoother.getTargetValue());
}
} // namespace dsp_core::audio_pipeline
