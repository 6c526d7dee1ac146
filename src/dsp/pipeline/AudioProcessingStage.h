#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace dsp_core::audio_pipeline
{
// One piece of audio processing. Stages are prepared for a rate, a block size and a channel count,
// then process double-precision buffers in place on the audio thread, where they must never
// allocate, lock or block.
class AudioProcessingStage
{
public:
    virtual ~AudioProcessingStage() = default;

    // Sizes all per-channel state, computes coefficients and settles smoothers on their targets.
    virtual void prepareToPlay (double sampleRate, int blockSize, int numChannels) = 0;

    // Processes the buffer in place; channel and sample counts are taken from the buffer.
    virtual void process (juce::AudioBuffer<double>& buffer) = 0;

    // Clears the signal state without reallocating.
    virtual void reset() = 0;

    virtual juce::String getName() const = 0;

    // Latency in samples at the rate the stage was prepared with.
    virtual int getLatencySamples() const { return 0; }
};
} // namespace dsp_core::audio_pipeline
