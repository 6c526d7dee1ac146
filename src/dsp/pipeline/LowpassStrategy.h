#pragma once

#include "dsp/pipeline/FatStage.h"
#include "dsp/pipeline/LadderTPTStage.h"
#include "dsp/pipeline/ToneFilterStrategy.h"

#include <algorithm>

namespace dsp_core::audio_pipeline
{
// Tone types "Lowpass 12 dB" and "Lowpass 24 dB": the "Fat" low shelf, when its amount is above 0,
// then the resonant ladder.
template <int Poles>
class LowpassStrategy final : public ToneFilterStrategy
{
public:
    juce::String getName() const override { return Poles == 2 ? "Lowpass12dB" : "Lowpass24dB"; }

    void prepareToPlay (double sampleRate, int blockSize, int numChannels) override
    {
        ladder.prepareToPlay (sampleRate, blockSize, numChannels);
        fat.prepareToPlay (sampleRate, blockSize, numChannels);
        fatRan = fat.getAmount() > 0.0;
    }

    void process (juce::AudioBuffer<double>& buffer) override
    {
        const bool fatWanted = fat.getAmount() > 0.0;
        if (fatWanted)
        {
            // A shelf that sat idle holds stale memories: start it from silence.
            if (!fatRan)
                fat.reset();
            fat.process (buffer);
        }
        fatRan = fatWanted;
        ladder.process (buffer);
    }

    void reset() override
    {
        ladder.reset();
        fat.reset();
        fatRan = false;
    }

    void setCutoff (double hz) override { ladder.setCutoff (hz); }
    void setResonance (double k) override { ladder.setResonance (k); }
    void setChoke (double drive) override { ladder.setDrive (drive); }
    void setFat (double percent) override { fat.setAmount (std::clamp (percent, 0.0, 100.0)); }

    const LadderTPTStage<Poles>& getLadder() const { return ladder; }
    const FatStage& getFat() const { return fat; }

private:
    LadderTPTStage<Poles> ladder;
    FatStage fat;
    bool fatRan = false;
};
} // namespace dsp_core::audio_pipeline
