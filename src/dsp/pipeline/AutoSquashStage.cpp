/*
 * Runs a peak detector over all channels for each sample and turns its level into a gain that
 * brings the peak to the smoothed target. That gain is blended in by the enable ramp, applied to
 * every channel and written to the shared gain buffer. The restore stage divides it back out, so
 * this stage must run earlier in the same block.
 */
#include "dsp/pipeline/AutoSquashStage.h"

#include <algorithm>
#include <cmath>

namespace dsp_core::audio_pipeline
{
void AutoSquashStage::clearDetector()
{
    state->detectorLevel = 0.0;
    state->holdCounter = 0;
    // Starting the ramp at the current enabled state avoids a fade after prepare or reset.
    state->enableAmount = state->enabled ? 1.0 : 0.0;
    state->currentGain = 1.0;
}

void AutoSquashStage::prepareToPlay (double sampleRate, int blockSize, int)
{
    state->updateCoefficients (sampleRate);
    state->gainBuffer.setSize (1, std::max (0, blockSize));
    state->gainBuffer.clear();
    clearDetector();
    // The target level glides over floor(0.01 * rate) samples, 441 at 44100 Hz.
    targetSmoother.reset ((int) std::floor (0.01 * sampleRate));
    targetSmoother.setCurrentAndTargetValue (state->targetLevel);
}

void AutoSquashStage::reset()
{
    clearDetector();
    state->gainBuffer.clear();
    targetSmoother.setCurrentAndTargetValue (state->targetLevel);
}

void AutoSquashStage::process (juce::AudioBuffer<double>& buffer)
{
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
    if (numSamples == 0 || numChannels == 0)
        return;

    auto& s = *state;
    if (s.gainBuffer.getNumSamples() < numSamples)
        s.gainBuffer.setSize (1, numSamples, false, true, true);

    targetSmoother.setTargetValue (s.targetLevel);

    auto* const* channels = buffer.getArrayOfWritePointers();
    double* gains = s.gainBuffer.getWritePointer (0);
    const double enableTarget = s.enabled ? 1.0 : 0.0;
    const double enableStep = 1.0 / s.rampSamples;

    for (int i = 0; i < numSamples; ++i)
    {
        const double target = targetSmoother.getNextValue();

        double peak = 0.0;
        for (int ch = 0; ch < numChannels; ++ch)
            peak = std::max (peak, std::abs (channels[ch][i]));

        // Rising peaks attack and restart the hold. Falling peaks release only after holdSamples
        // samples pass without a rise.
        if (peak > s.detectorLevel)
        {
            s.detectorLevel += (peak - s.detectorLevel) * s.attackCoefficient;
            s.holdCounter = s.holdSamples;
        }
        else if (s.holdCounter <= 0)
            s.detectorLevel += (peak - s.detectorLevel) * s.releaseCoefficient;
        else
            --s.holdCounter;

        double levelling = 1.0;
        if (s.detectorLevel > s.threshold)
            levelling = std::max (std::min (target / s.detectorLevel, s.maximumGain), 1.0 / s.maximumGain);

        if (s.enableAmount < enableTarget)
            s.enableAmount = std::min (enableTarget, s.enableAmount + enableStep);
        else if (s.enableAmount > enableTarget)
            s.enableAmount = std::max (enableTarget, s.enableAmount - enableStep);

        const double wanted = (levelling - 1.0) * s.enableAmount + 1.0;
        // A drop in the wanted gain takes effect on the same sample, so a rising peak is pulled
        // down at once; rises are smoothed.
        if (s.currentGain > wanted)
            s.currentGain = wanted;
        else
            s.currentGain += (wanted - s.currentGain) * s.smoothingCoefficient;

        gains[i] = s.currentGain;
        for (int ch = 0; ch < numChannels; ++ch)
            channels[ch][i] *= s.currentGain;
    }
}
} // namespace dsp_core::audio_pipeline
