/*
 * Sets a low shelf fixed at 200 Hz whose gain follows the amount percentage, and runs it over the
 * buffer only while enabled.
 */
#include "dsp/pipeline/FatStage.h"

#include <algorithm>

namespace dsp_core::audio_pipeline
{
double FatStage::shelfGainDecibels() const
{
    // The gain is 6 dB per 100 percent, clamped to ±24 dB. For example, 50 gives 3 dB, and 500
    // gives 30 dB, which is held at 24 dB.
    return std::clamp (amount / 100.0 * 6.0, -24.0, 24.0);
}

void FatStage::setAmount (double percent)
{
    amount = percent;
    shelf.setGainDecibels (shelfGainDecibels());
}

void FatStage::prepareToPlay (double sampleRate, int blockSize, int numChannels)
{
    shelf.setFrequency (kShelfHz);
    // The frequency and gain are pushed again before the shelf is prepared, so the shelf starts
    // from the current amount.
    shelf.setGainDecibels (shelfGainDecibels());
    shelf.prepareToPlay (sampleRate, blockSize, numChannels);
}

void FatStage::process (juce::AudioBuffer<double>& buffer)
{
    if (!enabled)
        return;
    juce::ScopedNoDenormals noDenormals;
    shelf.process (buffer);
}
} // namespace dsp_core::audio_pipeline
