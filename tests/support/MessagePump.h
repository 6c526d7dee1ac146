#pragma once

#include <juce_events/juce_events.h>

#include <chrono>
#include <thread>

namespace juce
{
// JUCE's own step of the message loop (used by its modal loops); declared here so that tests can
// deliver posted messages without JUCE_MODAL_LOOPS_PERMITTED.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace test_support
{
// Polls `condition` until it holds or the timeout passes; returns its last value. Tests wait for
// the event this way, never for a fixed time: CI machines are loaded.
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

// Delivers posted messages until `condition` holds or the timeout passes; returns its last value.
template <typename Condition>
bool pumpUntil (Condition condition, int timeoutMs = 3000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return condition();
        if (!juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::sleep_for (std::chrono::microseconds (200));
    }
    return true;
}
} // namespace test_support
