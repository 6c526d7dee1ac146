#pragma once

#include "dsp/pipeline/AudioProcessingStage.h"
#include "dsp/pipeline/AutoGainState.h"

namespace dsp_core::audio_pipeline
{
// Undoes the squash at the end of the chain: divides every sample by the squash gain of the same
// position in the block, so the output keeps the input's dynamics.
class AutoRestoreStage final : public AudioProcessingStage
{
public:
    explicit AutoRestoreStage (AutoGainState* sharedState)
        : state (sharedState)
    {
    }

    void prepareToPlay (double sampleRate, int blockSize, int numChannels) override;
    void process (juce::AudioBuffer<double>& buffer) override;
    void reset() override { }
    juce::String getName() const override { return "AutoRestore"; }

private:
    AutoGainState* state;
};
} // namespace dsp_core::audio_pipeline
