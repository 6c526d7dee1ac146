#pragma once

#include "dsp/CurveTable.h"
#include "dsp/LaneMixer.h"
#include "dsp/LookupTableSet.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <thread>
#include <vector>

namespace juce
{
// JUCE's own step of the message loop (used by its modal loops); declared here so that tests can
// deliver posted messages without JUCE_MODAL_LOOPS_PERMITTED.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace render_test
{
// Polls `condition` until it holds or the timeout passes; returns its last value.
template <typename Condition>
bool waitFor (Condition condition, int timeoutMs = 3000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return condition();
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }
    return true;
}

// Delivers the messages posted to the message thread (the calling thread) for about `ms`.
inline void pumpMessages (int ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (ms);
    while (std::chrono::steady_clock::now() < deadline)
        if (!juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::sleep_for (std::chrono::microseconds (200));
}

inline std::vector<double> mixOf (const dsp_core::LaneMixer& mixer)
{
    std::vector<double> out ((size_t) dsp_core::kCurveTableSize);
    switch (mixer.mixerMode.load())
    {
        case dsp_core::LaneMixer::MixerMode::Scan:
            mixer.mixScan (out.data());
            break;
        case dsp_core::LaneMixer::MixerMode::Series:
            mixer.mixSeries (out.data());
            break;
        default:
            mixer.mixBlend (out.data());
            break;
    }
    return out;
}

inline bool sameCurve (const double* a, const std::vector<double>& b)
{
    return std::equal (b.begin(), b.end(), a);
}

// Plays the audio side: takes a pending table in and runs its fade to the end.
inline void takeInAndFinishFade (dsp_core::LookupTableSet& tables)
{
    tables.takePendingTable();
    while (tables.isCrossfading())
        tables.advanceCrossfade();
}
} // namespace render_test
