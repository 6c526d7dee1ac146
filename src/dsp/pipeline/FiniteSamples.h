#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace dsp_core::audio_pipeline
{
// True when every sample of the first numChannels channels is finite. x - x is 0 for finite x and
// NaN otherwise, so one sum tells, without a branch per sample.
inline bool allFinite (const juce::AudioBuffer<double>& buffer, int numChannels)
{
    double probe = 0.0;
    for (int ch = 0; ch < numChannels; ++ch)
    {
        const double* samples = buffer.getReadPointer (ch);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            probe += samples[i] - samples[i];
    }
    return probe == 0.0;
}

inline bool allFinite (const juce::AudioBuffer<double>& buffer)
{
    return allFinite (buffer, buffer.getNumChannels());
}

// Replaces NaN and infinite samples by 0; returns whether there were any.
inline bool replaceNonFiniteWithZero (juce::AudioBuffer<double>& buffer)
{
    if (allFinite (buffer))
        return false;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        double* samples = buffer.getWritePointer (ch);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (!std::isfinite (samples[i]))
                samples[i] = 0.0;
    }
    return true;
}
} // namespace dsp_core::audio_pipeline
