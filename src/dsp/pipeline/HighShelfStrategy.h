/*
 * Adapts a high shelf stage to the tone-filter strategy interface. Prepare, process, reset and
 * name are forwarded to the one stage, and setCutoff and setGain clamp before forwarding.
 */
#pragma once

#include "dsp/pipeline/HighShelfStage.h"
#include "dsp/pipeline/ToneFilterStrategy.h"

namespace dsp_core::audio_pipeline
{
// Tone type "High Shelf": cutoff 20 Hz..20 kHz, gain +-24 dB.
class HighShelfStrategy final : public ToneFilterStrategy
{
public:
    void prepareToPlay (double sampleRate, int blockSize, int numChannels) override
    {
        stage.prepareToPlay (sampleRate, blockSize, numChannels);
    }
    void process (juce::AudioBuffer<double>& buffer) override { stage.process (buffer); }
    void reset() override { stage.reset(); }
    // Reports the stage's own name, "HighShelf".
    juce::String getName() const override { return stage.getName(); }

    void setCutoff (double hz) override;
    void setGain (double decibels) override;

    // Gives read access to the wrapped stage, for checking its frequency and gain.
    const HighShelfStage& getStage() const { return stage; }

private:
    HighShelfStage stage;
};
} // namespace dsp_core::audio_pipeline
