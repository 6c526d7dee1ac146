/*
 * Runs a low shelf and then a high shelf over the same buffer, both with the same gain clamped to
 * ±24 dB. The high shelf sits at the cutoff and the low shelf at lowShelfRatio times it, both
 * clamped to 20–20000 Hz.
 */
#include "dsp/pipeline/SmileStrategy.h"

#include <algorithm>

namespace dsp_core::audio_pipeline
{
void SmileStrategy::prepareToPlay (double sampleRate, int blockSize, int numChannels)
{
    lowShelf.prepareToPlay (sampleRate, blockSize, numChannels);
    highShelf.prepareToPlay (sampleRate, blockSize, numChannels);
}

void SmileStrategy::process (juce::AudioBuffer<double>& buffer)
{
    lowShelf.process (buffer);
    highShelf.process (buffer);
}

void SmileStrategy::reset()
{
    lowShelf.reset();
    highShelf.reset();
}

void SmileStrategy::updateLowShelfCutoff()
{
    // The unclamped baseCutoff is used here. A cutoff of 3000 with ratio 0.0625 gives 187.5 Hz,
    // and a cutoff of 40000 still moves the low shelf, to 2500 Hz.
    lowShelf.setFrequency (std::clamp (lowShelfRatio * baseCutoff, 20.0, 20000.0));
}

void SmileStrategy::setCutoff (double hz)
{
    baseCutoff = hz;
    highShelf.setFrequency (std::clamp (baseCutoff, 20.0, 20000.0));
    // The low shelf's frequency follows from the cutoff, so it has to be recomputed after every
    // new cutoff.
    updateLowShelfCutoff();
}

void SmileStrategy::setGain (double decibels)
{
    const double gain = std::clamp (decibels, -24.0, 24.0);
    lowShelf.setGainDecibels (gain);
    highShelf.setGainDecibels (gain);
}

void SmileStrategy::setLowShelfRatio (double ratio)
{
    lowShelfRatio = std::clamp (ratio, 0.015, 0.5);
    updateLowShelfCutoff();
}
} // namespace dsp_core::audio_pipeline
