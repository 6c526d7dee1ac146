#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

namespace dsp_core::audio_pipeline
{
// Runs fn on consecutive slices of the buffer that are no longer than maxSamples, so that a host
// block longer than the prepared size never overruns a buffer sized in prepareToPlay. A buffer that
// already fits is passed through as it is. The slices refer to the buffer's memory; for up to 32
// channels no heap memory is used.
template <typename Fn>
void forEachChunk (juce::AudioBuffer<double>& buffer, int maxSamples, Fn&& fn)
{
    const int numSamples = buffer.getNumSamples();
    if (maxSamples <= 0 || numSamples <= maxSamples)
    {
        fn (buffer);
        return;
    }

    auto* const* channels = buffer.getArrayOfWritePointers();
    for (int start = 0; start < numSamples; start += maxSamples)
    {
        juce::AudioBuffer<double> chunk (channels, buffer.getNumChannels(), start,
                                         std::min (maxSamples, numSamples - start));
        fn (chunk);
    }
}
} // namespace dsp_core::audio_pipeline
