#pragma once

#include "dsp/AtomicValue.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace dsp_core::audio_pipeline
{
// State shared by the automatic level squash (before the shaper) and restore (at the end of the
// chain): the squash writes the gain of every sample position, the restore divides by it.
struct AutoGainState
{
    double maximumGain = 100.0;
    double threshold = 0.001;
    double attackTime = 0.0005;
    double releaseTime = 0.2;
    double holdTime = 0.04;
    double enableRampTime = 0.02;
    double gainSmoothingTime = 0.002;

    // Set by the owner once per block, before processing; the owner's settings setter writes it
    // from the message thread too.
    dsp_core::AtomicValue<bool> enabled { false };
    double targetLevel = 0.9;

    juce::AudioBuffer<double> gainBuffer;
    double detectorLevel = 0.0;
    int holdCounter = 0;
    double enableAmount = 0.0;
    double currentGain = 1.0;

    double attackCoefficient = 0.0;
    double releaseCoefficient = 0.0;
    double smoothingCoefficient = 0.0;
    int holdSamples = 0;
    int rampSamples = 1;
    double sampleRate = 44100.0;

    // Recomputes the per-sample coefficients from the times; a rate of 0 or less counts as 44100.
    void updateCoefficients (double rate);
};
} // namespace dsp_core::audio_pipeline
