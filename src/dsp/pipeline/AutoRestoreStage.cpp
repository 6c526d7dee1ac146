/*
 * Divides each sample by the gain the squash recorded for the same position, reading the shared
 * gain buffer.
 */
#include "dsp/pipeline/AutoRestoreStage.h"

#include <algorithm>

namespace dsp_core::audio_pipeline
{
void AutoRestoreStage::prepareToPlay (double sampleRate, int blockSize, int)
{
    state->updateCoefficients (sampleRate);
    // Only grows the buffer and keeps its contents, so a buffer already sized by the squash is
    // never shrunk.
    if (state->gainBuffer.getNumSamples() < blockSize || state->gainBuffer.getNumChannels() < 1)
        state->gainBuffer.setSize (1, std::max (blockSize, state->gainBuffer.getNumSamples()), true, true);
}

void AutoRestoreStage::process (juce::AudioBuffer<double>& buffer)
{
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
    if (numSamples == 0 || numChannels == 0)
        return;

    // The squash grows the gain buffer for long blocks; a position it never wrote counts as 1.
    const int available = std::min (numSamples, state->gainBuffer.getNumSamples());
    if (available == 0 || state->gainBuffer.getNumChannels() < 1)
        return;
    const double* gains = state->gainBuffer.getReadPointer (0);
    auto* const* channels = buffer.getArrayOfWritePointers();
    for (int i = 0; i < available; ++i)
    {
        const double g = gains[i];
        // A gain of zero or less is skipped, and those samples pass unchanged. One reciprocal per
        // position serves every channel.
        if (g <= 0.0)
            continue;
        const double inverse = 1.0 / g;
        for (int ch = 0; ch < numChannels; ++ch)
            channels[ch][i] *= inverse;
    }
}
} // namespace dsp_core::audio_pipeline
