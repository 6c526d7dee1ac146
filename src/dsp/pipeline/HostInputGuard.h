#pragma once

#include "dsp/pipeline/AudioProcessingStage.h"

#include <memory>

namespace dsp_core::audio_pipeline
{
// The root of the processing chain: what a host hands over is checked once here, before any stage
// sees it. A sample rate that isUsableSampleRate refuses leaves the chain unprepared, and audio
// passes unchanged until a usable prepare. NaN and infinite input samples become 0.
class HostInputGuard final : public AudioProcessingStage
{
public:
    // Used when the host prepares with a block size of 0 or less.
    static constexpr int kFallbackBlockSize = 512;

    explicit HostInputGuard (std::unique_ptr<AudioProcessingStage> chain);

    bool isPrepared() const { return prepared; }
    AudioProcessingStage& getChain() const { return *chain; }

    void prepareToPlay (double sampleRate, int blockSize, int numChannels) override;
    void process (juce::AudioBuffer<double>& buffer) override;
    void reset() override;
    juce::String getName() const override { return chain->getName(); }
    int getLatencySamples() const override { return prepared ? chain->getLatencySamples() : 0; }

private:
    std::unique_ptr<AudioProcessingStage> chain;
    bool prepared = false;
};
} // namespace dsp_core::audio_pipeline
