/*
 * Adapts a resonant high-pass ladder of Poles poles to the tone-filter strategy interface.
 * Lifecycle calls and the cutoff and resonance controls go straight to the ladder, and the
 * strategy's choke control drives the ladder's drive.
 */
#pragma once

#include "dsp/pipeline/LadderHighpassTPTStage.h"
#include "dsp/pipeline/ToneFilterStrategy.h"

namespace dsp_core::audio_pipeline
{
// Tone types "Highpass 12 dB" and "Highpass 24 dB": the resonant high-pass ladder.
template <int Poles>
class HighpassStrategy final : public ToneFilterStrategy
{
public:
    // Only a pole count of exactly 2 reports 12 dB; any other count reports 24 dB.
    juce::String getName() const override { return Poles == 2 ? "Highpass12dB" : "Highpass24dB"; }

    void prepareToPlay (double sampleRate, int blockSize, int numChannels) override
    {
        ladder.prepareToPlay (sampleRate, blockSize, numChannels);
    }
    void process (juce::AudioBuffer<double>& buffer) override { ladder.process (buffer); }
    void reset() override { ladder.reset(); }

    void setCutoff (double hz) override { ladder.setCutoff (hz); }
    void setResonance (double k) override { ladder.setResonance (k); }
    // The choke amount is passed on unchanged as the ladder's drive.
    void setChoke (double drive) override { ladder.setDrive (drive); }

    const LadderHighpassTPTStage<Poles>& getLadder() const { return ladder; }

private:
    LadderHighpassTPTStage<Poles> ladder;
};
} // namespace dsp_core::audio_pipeline
