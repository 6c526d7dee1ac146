#pragma once

#include "dsp/pipeline/AudioProcessingStage.h"

#include <array>

namespace dsp_core::audio_pipeline
{
// The "Surge" overflow mode: a peak beyond [-1, 1] passes unclipped at first and is pulled towards
// hard clipping while it stays over range, over the surge time. Positive and negative excursions
// have their own envelopes; only the first two channels are processed.
class SurgeStage : public AudioProcessingStage
{
public:
    SurgeStage() = default;

    void setSurgeTime (double seconds);
    void setEnabled (bool shouldBeActive) { active = shouldBeActive; }
    bool isEnabled() const { return active; }
    double getStep() const { return step; }
    double getSurgeTime() const { return surgeSeconds; }

    void prepareToPlay (double sampleRate, int blockSize, int numChannels) override;
    void process (juce::AudioBuffer<double>& buffer) override;
    void reset() override;
    juce::String getName() const override { return "Surge"; }

private:
    struct Envelopes
    {
        double positive = 0.0, negative = 0.0;
    };

    void updateStep();

    std::array<Envelopes, 2> envelopes {};
    bool active = false;
    double sampleRate = 48000.0;
    double surgeSeconds = 0.001;
    double step = 0.0;
};
} // namespace dsp_core::audio_pipeline
