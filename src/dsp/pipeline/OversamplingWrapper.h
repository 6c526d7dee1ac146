#pragma once

#include "dsp/pipeline/AudioProcessingStage.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>

namespace dsp_core::audio_pipeline
{
// Runs an inner stage at 1x, 2x, 4x, 8x or 16x the host rate. All five oversamplers are built and
// initialised in prepareToPlay, so the factor can change between blocks without allocating.
class OversamplingWrapper : public AudioProcessingStage
{
public:
    static constexpr int kNumFactors = 5;
    // The largest block the oversamplers and the inner stage are prepared for; longer blocks are
    // processed in chunks (65536-sample blocks at 8 channels would otherwise cost hundreds of MB).
    static constexpr int kMaxPreparedBlockSize = 4096;

    OversamplingWrapper (std::unique_ptr<AudioProcessingStage> inner, int factorIndex);

    // Switches the factor (2^index) and re-prepares the inner stage for the new rate and block size.
    void setFactorIndex (int index);
    int getFactorIndex() const { return factorIndex; }
    int getFactor() const { return 1 << factorIndex; }

    AudioProcessingStage& getInnerStage() const { return *inner; }

    void prepareToPlay (double sampleRate, int blockSize, int numChannels) override;
    void process (juce::AudioBuffer<double>& buffer) override;
    void reset() override;
    juce::String getName() const override;
    int getLatencySamples() const override;
    // The latency the wrapper would have at another factor index (clamped to 0..4), without
    // switching to it.
    int getLatencySamplesAt (int index) const;

private:
    using Oversampler = juce::dsp::Oversampling<double>;

    void buildOversamplers (int numChannels);
    void processChunk (juce::AudioBuffer<double>& buffer);

    std::unique_ptr<AudioProcessingStage> inner;
    std::array<std::unique_ptr<Oversampler>, kNumFactors> oversamplers;
    int factorIndex = 0;
    double baseSampleRate = 44100.0;
    int baseBlockSize = 512;
    int builtChannels = 2;
    int preparedChannels = 2;
    bool prepared = false;
};
} // namespace dsp_core::audio_pipeline
