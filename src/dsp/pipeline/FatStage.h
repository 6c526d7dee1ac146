#pragma once

#include "dsp/pipeline/LowShelfStage.h"

namespace dsp_core::audio_pipeline
{
// "Fat": a 200 Hz low shelf of 0 to +6 dB in front of the low-pass ladders.
class FatStage final : public AudioProcessingStage
{
public:
    FatStage() { shelf.setFrequency (kShelfHz); }

    void setEnabled (bool shouldBeEnabled) { enabled = shouldBeEnabled; }
    // Percent 0..100; the shelf gain is amount / 100 x 6 dB.
    void setAmount (double percent);
    double getAmount() const { return amount; }
    const LowShelfStage& getShelf() const { return shelf; }

    void prepareToPlay (double sampleRate, int blockSize, int numChannels) override;
    void process (juce::AudioBuffer<double>& buffer) override;
    void reset() override { shelf.reset(); }
    juce::String getName() const override { return "Fat"; }

private:
    static constexpr double kShelfHz = 200.0;
    double shelfGainDecibels() const;

    bool enabled = true;
    double amount = 0.0;
    LowShelfStage shelf;
};
} // namespace dsp_core::audio_pipeline
