/*
 * Keeps the running minimum and maximum over a window counted in samples and publishes them after
 * every block. A block either widens the open window or, once the window's count is used up,
 * starts a new window with its own range. Min and max are stored relaxed and the counter is
 * incremented with release, so a reader that loads the new counter with acquire sees these values.
 */
#include "dsp/pipeline/SignalRangeTap.h"

#include <algorithm>

namespace dsp_core::audio_pipeline
{
SignalRangeTap::SignalRangeTap (SignalRange* rangeRecord)
    : record (rangeRecord)
{
}

void SignalRangeTap::prepareToPlay (double sampleRate, int, int)
{
    windowStarted = false;
    // At 48000 Hz this gives 4800 samples. Anything under 2 becomes 1, so the window is never zero
    // long.
    windowLength = static_cast<int> (0.1 * sampleRate);
    if (windowLength < 2)
        windowLength = 1;
}

void SignalRangeTap::process (juce::AudioBuffer<double>& buffer)
{
    const int channels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
    if (channels == 0 || numSamples == 0)
        return;

    double blockMin = 0.0, blockMax = 0.0;
    // A cleared buffer counts as a range of 0..0, without a scan.
    if (!buffer.hasBeenCleared())
    {
        const auto first = buffer.findMinMax (0, 0, numSamples);
        blockMin = first.getStart();
        blockMax = first.getEnd();
        for (int ch = 1; ch < channels; ++ch)
        {
            const auto range = buffer.findMinMax (ch, 0, numSamples);
            blockMin = std::min (blockMin, range.getStart());
            blockMax = std::max (blockMax, range.getEnd());
        }
    }

    if (windowStarted && remaining > 0)
    {
        windowMin = std::min (windowMin, blockMin);
        windowMax = std::max (windowMax, blockMax);
        // remaining can go negative, and the next block then starts a new window. With a window of
        // 4800 and blocks of 512, the tenth block takes remaining from 192 to -320, and the
        // eleventh starts afresh. A window therefore covers whole blocks, here 5120 samples.
        remaining -= numSamples;
    }
    else
    {
        windowMin = blockMin;
        windowMax = blockMax;
        remaining = windowLength - numSamples;
        windowStarted = true;
    }

    if (record != nullptr)
    {
        record->min.store (windowMin, std::memory_order_relaxed);
        record->max.store (windowMax, std::memory_order_relaxed);
        record->updateCounter.fetch_add (1, std::memory_order_release);
    }
}

void SignalRangeTap::reset()
{
    windowStarted = false;
    remaining = 0;
    windowMin = windowMax = 0.0;
    // The record is zeroed, but the counter is left as it is.
    if (record != nullptr)
    {
        record->min.store (0.0, std::memory_order_relaxed);
        record->max.store (0.0, std::memory_order_relaxed);
    }
}
} // namespace dsp_core::audio_pipeline
