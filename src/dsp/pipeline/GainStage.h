#pragma once

#include "dsp/pipeline/AudioProcessingStage.h"

#include <juce_dsp/juce_dsp.h>

namespace dsp_core::audio_pipeline
{
// A linearly ramped gain (10 ms). The factor starts at 0, so the first value set after construction
// fades in instead of jumping.
class GainStage : public AudioProcessingStage
{
public:
    GainStage() = default;

    void setGainLinear (double factor) { gain.setGainLinear (factor); }
    double getTargetGainLinear() const { return gain.getGainLinear(); }

    void prepareToPlay (double sampleRate, int blockSize, int numChannels) override;
    void process (juce::AudioBuffer<double>& buffer) override;
    void reset() override { gain.reset(); }
    juce::String getName() const override { return "Gain"; }

private:
    static constexpr double kRampSeconds = 0.01;

    juce::dsp::Gain<double> gain;
    double sampleRate = 0.0;
    bool prepared = false;
};
} // namespace dsp_core::audio_pipeline
