#pragma once

#include "HeadlessPluginHost.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace test_support
{
// A host's audio device for a hosted plug-in: a thread of its own that plays a sine through it,
// block after block, each at the time the block takes to play, as a sound card's callback asks for
// them. The host must be prepared for the rate, the block size and single precision before this
// starts, and outlive it. It keeps count of the blocks and of any sample that came back not finite.
class HostAudioThread
{
public:
    HostAudioThread (plugin_host::HeadlessPluginHost& h, double rate, int size)
        : host (h)
        , sampleRate (rate)
        , blockSize (size)
        , thread ([this] { run(); })
    {
    }

    ~HostAudioThread() { stop(); }

    HostAudioThread (const HostAudioThread&) = delete;
    HostAudioThread& operator= (const HostAudioThread&) = delete;

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

    int blocksPlayed() const { return blocks.load(); }
    int notFiniteSamples() const { return notFinite.load(); }
    // The loudest output sample since the start or the last reset: a plug-in that let nothing
    // through would leave it at 0.
    float peak() const { return loudest.load(); }
    void resetPeak() { loudest = 0.0f; }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        const auto blockDuration = std::chrono::duration_cast<std::chrono::steady_clock::duration> (
            std::chrono::duration<double> (blockSize / sampleRate));
        const auto step = juce::MathConstants<double>::twoPi * 220.0 / sampleRate;
        double phase = 0.0;
        auto due = std::chrono::steady_clock::now();
        while (running)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto sample = static_cast<float> (0.5 * std::sin (phase));
                phase = std::fmod (phase + step, juce::MathConstants<double>::twoPi);
                buffer.setSample (0, i, sample);
                buffer.setSample (1, i, sample);
            }
            host.process (buffer);

            float blockPeak = 0.0f;
            int blockNotFinite = 0;
            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                for (int i = 0; i < blockSize; ++i)
                {
                    const auto sample = buffer.getSample (channel, i);
                    if (!std::isfinite (sample))
                        ++blockNotFinite;
                    else
                        blockPeak = std::max (blockPeak, std::abs (sample));
                }
            notFinite += blockNotFinite;
            if (blockPeak > loudest.load())
                loudest = blockPeak;
            ++blocks;

            // A device that fell behind does not play the missed blocks in a burst.
            due += blockDuration;
            const auto now = std::chrono::steady_clock::now();
            if (due < now)
                due = now;
            std::this_thread::sleep_until (due);
        }
    }

    plugin_host::HeadlessPluginHost& host;
    const double sampleRate;
    const int blockSize;
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 }, notFinite { 0 };
    std::atomic<float> loudest { 0.0f };
    std::thread thread;
};
} // namespace test_support
