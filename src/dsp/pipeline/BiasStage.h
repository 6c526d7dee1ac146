#pragma once

#include "dsp/pipeline/AudioProcessingStage.h"

namespace dsp_core::audio_pipeline
{
// Adds a smoothed DC offset in front of the waveshaper, so the signal drives an off-centre part of
// the curve. The offset ramps over 10 ms; a disabled stage glides to 0 and then leaves audio alone.
class BiasStage : public AudioProcessingStage
{
public:
    BiasStage() = default;

    void setBias (double newBias) { bias = newBias; }
    void setEnabled (bool shouldBeEnabled) { enabled = shouldBeEnabled; }
    double getBias() const { return bias; }
    bool isEnabled() const { return enabled; }

    void prepareToPlay (double sampleRate, int blockSize, int numChannels) override;
    void process (juce::AudioBuffer<double>& buffer) override;
    void reset() override { offset.setCurrentAndTargetValue (offset.getTargetValue()); }
    juce::String getName() const override { return "Bias"; }

private:
    static constexpr double kRampSeconds = 0.01;

    bool enabled = false;
    double bias = 0.0;
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> offset { 0.0 };
};
} // namespace dsp_core::audio_pipeline
