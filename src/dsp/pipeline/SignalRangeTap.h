#pragma once

#include "dsp/pipeline/AudioProcessingStage.h"
#include "dsp/pipeline/SignalRange.h"

namespace dsp_core::audio_pipeline
{
// Measures the minimum and maximum of the signal over windows of at least 0.1 s and publishes the
// range of the current window after every block. Audio passes unchanged.
class SignalRangeTap : public AudioProcessingStage
{
public:
    explicit SignalRangeTap (SignalRange* record);

    int getWindowLength() const { return windowLength; }

    void prepareToPlay (double sampleRate, int blockSize, int numChannels) override;
    void process (juce::AudioBuffer<double>& buffer) override;
    void reset() override;
    juce::String getName() const override { return "SignalRangeTap"; }

private:
    SignalRange* record;
    double windowMin = 0.0, windowMax = 0.0;
    int remaining = 0;
    int windowLength = 4800;
    bool windowStarted = false;
};
} // namespace dsp_core::audio_pipeline
