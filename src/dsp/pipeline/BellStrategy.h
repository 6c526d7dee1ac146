/*
 * Adapts a bell stage to the tone-filter strategy interface. The strategy owns one stage and
 * forwards preparation, processing, reset and the name to it. Cutoff, gain and Q pass through
 * range clamps on the way in. getStage gives read-only access to the stage.
 */
#pragma once

#include "dsp/pipeline/BellStage.h"
#include "dsp/pipeline/ToneFilterStrategy.h"

namespace dsp_core::audio_pipeline
{
// Tone type "Bell": frequency 20 Hz..20 kHz, gain +-24 dB, Q 0.1..10.
class BellStrategy final : public ToneFilterStrategy
{
public:
    void prepareToPlay (double sampleRate, int blockSize, int numChannels) override
    {
        stage.prepareToPlay (sampleRate, blockSize, numChannels);
    }
    void process (juce::AudioBuffer<double>& buffer) override { stage.process (buffer); }
    void reset() override { stage.reset(); }
    juce::String getName() const override { return stage.getName(); }

    void setCutoff (double hz) override;
    void setGain (double decibels) override;
    void setQ (double q) override;

    const BellStage& getStage() const { return stage; }

private:
    BellStage stage;
};
} // namespace dsp_core::audio_pipeline
