#pragma once

#include "dsp/pipeline/AudioProcessingStage.h"
#include "dsp/pipeline/OversamplingWrapper.h"
#include "dsp/pipeline/PipelineLimits.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

namespace dsp_core::audio_pipeline
{
// Mixes the wet stage's output with the dry input. The dry copy passes through its own oversampler
// of the same factor as the wet chain and then a delay ring for whatever latency the wet chain adds
// on top, so both paths line up and a partial mix does not comb-filter.
class DryWetMixStage : public AudioProcessingStage
{
public:
    static constexpr int kRingSize = 1024;

    DryWetMixStage (std::unique_ptr<AudioProcessingStage> wet,
                    std::unique_ptr<OversamplingWrapper> dryWrapper);

    // 0 = all dry, 1 = all wet; ramped over 10 ms.
    void setMix (double mix) { mixSmoother.setTargetValue (juce::jlimit (0.0, 1.0, mix)); }
    double getTargetMix() const { return mixSmoother.getTargetValue(); }

    // Recomputes the dry delay from both paths' latencies; returns the stored delay, or the negative
    // difference when the dry path is the slower one (the delay is then 0). Call after changing either
    // oversampling factor.
    int updateDryDelay();
    int getDryDelay() const { return dryDelay; }

    AudioProcessingStage& getWetStage() const { return *wet; }
    OversamplingWrapper& getDryWrapper() const { return *dryWrapper; }

    void prepareToPlay (double sampleRate, int blockSize, int numChannels) override;
    void process (juce::AudioBuffer<double>& buffer) override;
    void reset() override;
    juce::String getName() const override { return "DryWetMix(" + wet->getName() + ")"; }
    int getLatencySamples() const override { return wet->getLatencySamples(); }

private:
    static constexpr double kRampSeconds = 0.01;

    void processChunk (juce::AudioBuffer<double>& buffer);

    std::unique_ptr<AudioProcessingStage> wet;
    std::unique_ptr<OversamplingWrapper> dryWrapper;
    juce::AudioBuffer<double> dryBuffer;
    juce::AudioBuffer<double> ring;
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> mixSmoother { 1.0 };
    int writeIndex = 0;
    int dryDelay = 0;
    int preparedBlockSize = 0;
};
} // namespace dsp_core::audio_pipeline
