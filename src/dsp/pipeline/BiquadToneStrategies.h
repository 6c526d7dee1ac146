#pragma once

#include "dsp/pipeline/BellStage.h"
#include "dsp/pipeline/HighShelfStage.h"
#include "dsp/pipeline/LowShelfStage.h"
#include "dsp/pipeline/ToneFilterStrategy.h"

#include <algorithm>

namespace dsp_core::audio_pipeline
{
// A tone type that is one glided biquad stage: cutoff 20 Hz..20 kHz, gain +-24 dB.
template <typename Stage>
class BiquadToneStrategy : public ToneFilterStrategy
{
public:
    void prepareToPlay (double sampleRate, int blockSize, int numChannels) override
    {
        stage.prepareToPlay (sampleRate, blockSize, numChannels);
    }
    void process (juce::AudioBuffer<double>& buffer) override { stage.process (buffer); }
    void reset() override { stage.reset(); }
    juce::String getName() const override { return stage.getName(); }

    void setCutoff (double hz) override { stage.setFrequency (std::clamp (hz, 20.0, 20000.0)); }
    void setGain (double decibels) override { stage.setGainDecibels (std::clamp (decibels, -24.0, 24.0)); }

    const Stage& getStage() const { return stage; }

protected:
    Stage stage;
};

// Tone types "Low Shelf" and "High Shelf"; their slope is fixed.
using LowShelfStrategy = BiquadToneStrategy<LowShelfStage>;
using HighShelfStrategy = BiquadToneStrategy<HighShelfStage>;

// Tone type "Bell", which also takes Q 0.1..10.
class BellStrategy final : public BiquadToneStrategy<BellStage>
{
public:
    void setQ (double q) override { stage.setQ (std::clamp (q, 0.1, 10.0)); }
};
} // namespace dsp_core::audio_pipeline
