/*
 * Adds a linearly smoothed offset to every channel, using one vector add per channel while the
 * offset is steady and a per-sample loop while it ramps.
 */
#include "dsp/pipeline/BiasStage.h"

#include <array>

namespace dsp_core::audio_pipeline
{
void BiasStage::prepareToPlay (double sampleRate, int, int)
{
    offset.reset (sampleRate, kRampSeconds);
    // Preparing jumps straight to the bias even when the stage is disabled; in that case the first
    // blocks glide from the bias to 0.
    offset.setCurrentAndTargetValue (bias);
}

void BiasStage::process (juce::AudioBuffer<double>& buffer)
{
    offset.setTargetValue (enabled ? bias : 0.0);

    // A settled offset of zero leaves the buffer untouched.
    if (!offset.isSmoothing() && offset.getCurrentValue() == 0.0)
        return;

    const int channels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
    if (!offset.isSmoothing())
    {
        const double value = offset.getCurrentValue();
        for (int ch = 0; ch < channels; ++ch)
            juce::FloatVectorOperations::add (buffer.getWritePointer (ch), value, numSamples);
        return;
    }

    auto* const* samples = buffer.getArrayOfWritePointers();
    for (int i = 0; i < numSamples; ++i)
    {
        const double value = offset.getNextValue();
        for (int ch = 0; ch < channels; ++ch)
            samples[ch][i] += value;
    }
}
} // namespace dsp_core::audio_pipeline
