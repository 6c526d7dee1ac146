#pragma once

#include "dsp/pipeline/HighShelfStage.h"
#include "dsp/pipeline/LowShelfStage.h"
#include "dsp/pipeline/ToneFilterStrategy.h"

namespace dsp_core::audio_pipeline
{
// Tone type "Smile": a low shelf and a high shelf of the same gain, the low one at a fixed ratio
// below the high one's cutoff.
class SmileStrategy final : public ToneFilterStrategy
{
public:
    SmileStrategy() { setCutoff (baseCutoff); }

    void prepareToPlay (double sampleRate, int blockSize, int numChannels) override;
    void process (juce::AudioBuffer<double>& buffer) override;
    void reset() override;
    juce::String getName() const override { return "Smile"; }

    void setCutoff (double hz) override;
    void setGain (double decibels) override;
    void setLowShelfRatio (double ratio) override;

    const LowShelfStage& getLowShelf() const { return lowShelf; }
    const HighShelfStage& getHighShelf() const { return highShelf; }

private:
    void updateLowShelfCutoff();

    double baseCutoff = 3000.0;
    double lowShelfRatio = 0.0625;
    LowShelfStage lowShelf;
    HighShelfStage highShelf;
};
} // namespace dsp_core::audio_pipeline
