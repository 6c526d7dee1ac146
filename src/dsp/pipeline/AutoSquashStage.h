#pragma once

#include "dsp/pipeline/AudioProcessingStage.h"
#include "dsp/pipeline/AutoGainState.h"

namespace dsp_core::audio_pipeline
{
// Levels the signal before the shaper so that its peak follows the target level, and records the
// gain of every sample position for the restore stage. Gain reductions act at once; increases are
// smoothed, held for 40 ms after a rise and released over 200 ms.
class AutoSquashStage final : public AudioProcessingStage
{
public:
    explicit AutoSquashStage (AutoGainState* sharedState)
        : state (sharedState)
    {
    }

    void prepareToPlay (double sampleRate, int blockSize, int numChannels) override;
    void process (juce::AudioBuffer<double>& buffer) override;
    void reset() override;
    juce::String getName() const override { return "AutoSquash"; }

private:
    void clearDetector();

    AutoGainState* state;
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> targetSmoother { 0.9 };
};
} // namespace dsp_core::audio_pipeline
