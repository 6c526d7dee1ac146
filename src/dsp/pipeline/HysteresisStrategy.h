#pragma once

#include "dsp/pipeline/ToneFilterStrategy.h"

namespace dsp_core::audio_pipeline
{
// Tone type 7 exists only in old saved states, where it meant the hysteresis switch; as a tone
// type it does nothing.
class HysteresisStrategy final : public ToneFilterStrategy
{
public:
    void prepareToPlay (double, int, int) override { }
    void process (juce::AudioBuffer<double>&) override { }
    void reset() override { }
    juce::String getName() const override { return "Hysteresis"; }
};
} // namespace dsp_core::audio_pipeline
