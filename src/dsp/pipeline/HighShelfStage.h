#pragma once

#include "dsp/pipeline/BiquadStage.h"

namespace dsp_core::audio_pipeline
{
// High shelf: cutoff glides multiplicatively, gain (dB) linearly.
class HighShelfStage final : public BiquadStage
{
public:
    HighShelfStage();
    juce::String getName() const override { return "HighShelf"; }
};
} // namespace dsp_core::audio_pipeline
