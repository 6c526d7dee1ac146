#pragma once

#include "dsp/pipeline/BiquadStage.h"

namespace dsp_core::audio_pipeline
{
// Low shelf: cutoff glides multiplicatively, gain (dB) linearly.
class LowShelfStage final : public BiquadStage
{
public:
    LowShelfStage();
    juce::String getName() const override { return "LowShelf"; }
};
} // namespace dsp_core::audio_pipeline
