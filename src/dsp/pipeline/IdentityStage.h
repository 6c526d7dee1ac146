#pragma once

#include "dsp/pipeline/AudioProcessingStage.h"

namespace dsp_core::audio_pipeline
{
// Passes audio through; the inner stage of the dry path's oversampler.
class IdentityStage : public AudioProcessingStage
{
public:
    void prepareToPlay (double, int, int) override { }
    void process (juce::AudioBuffer<double>&) override { }
    void reset() override { }
    juce::String getName() const override { return "Identity"; }
};
} // namespace dsp_core::audio_pipeline
