#pragma once

#include "dsp/pipeline/AudioProcessingStage.h"
#include "dsp/pipeline/PipelineLimits.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

namespace dsp_core::audio_pipeline
{
// First-order high-pass that removes the DC offset the waveshaper can add. Filters for up to
// kMaxPipelineChannels channels are made in prepareToPlay; further channels pass untouched.
class DCBlockingFilter : public AudioProcessingStage
{
public:
    explicit DCBlockingFilter (double cutoffHz = 5.0);

    void setEnabled (bool shouldBeEnabled) { enabled = shouldBeEnabled; }
    bool isEnabled() const { return enabled; }
    double getCutoffHz() const { return cutoffHz; }

    void prepareToPlay (double sampleRate, int blockSize, int numChannels) override;
    void process (juce::AudioBuffer<double>& buffer) override;
    void reset() override;
    juce::String getName() const override { return "DCBlockingFilter"; }

private:
    bool enabled = true;
    double cutoffHz;
    double sampleRate = 48000.0;
    juce::dsp::IIR::Coefficients<double>::Ptr coefficients;
    std::array<juce::dsp::IIR::Filter<double>, kMaxPipelineChannels> filters;
    // The channel count of the last block; channels that join start from a clear state.
    int activeChannels = 0;
};
} // namespace dsp_core::audio_pipeline
