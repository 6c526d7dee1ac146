#pragma once

#include "dsp/pipeline/BiquadStage.h"

namespace dsp_core::audio_pipeline
{
// Peaking bell: frequency glides multiplicatively, gain (dB) and Q linearly.
class BellStage final : public BiquadStage
{
public:
    BellStage();
    juce::String getName() const override { return "Bell"; }
};
} // namespace dsp_core::audio_pipeline
