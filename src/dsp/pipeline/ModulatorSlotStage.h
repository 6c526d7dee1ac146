#pragma once

#include "dsp/pipeline/EnvelopeFollowerStage.h"
#include "dsp/pipeline/LfoStage.h"

#include <atomic>

namespace dsp_core::audio_pipeline
{
// A modulation slot: an envelope follower or an LFO, whichever the type selects, writing one value
// in [0, 1] per block to the output value that the owner reads for its next parameter push. The
// audio passes unchanged.
class ModulatorSlotStage final : public AudioProcessingStage
{
public:
    static constexpr int kEnvelope = 0;
    static constexpr int kLfo = 1;

    explicit ModulatorSlotStage (double* outputValue);

    // 0 envelope, 1 LFO. A change zeroes the output and disables the modulator left behind.
    void setType (int newType);
    int getType() const { return type.load (std::memory_order_relaxed); }
    void setHistoryTarget (ModulatorHistory* target);

    EnvelopeFollowerStage& getEnvelope() { return envelope; }
    LfoStage& getLfo() { return lfo; }

    void prepareToPlay (double sampleRate, int blockSize, int numChannels) override;
    void process (juce::AudioBuffer<double>& buffer) override;
    void reset() override;
    juce::String getName() const override { return "ModulatorSlot"; }

private:
    double* output;
    EnvelopeFollowerStage envelope;
    LfoStage lfo;
    std::atomic<int> type { kEnvelope };
    ModulatorHistory* history = nullptr;
};
} // namespace dsp_core::audio_pipeline
