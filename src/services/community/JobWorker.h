#pragma once

#include <juce_core/juce_core.h>

#include <deque>
#include <functional>
#include <mutex>

namespace Service
{
// A thread that runs queued jobs one at a time, oldest first, and sleeps on its own event between
// them. To stop it: signalThreadShouldExit, cancel whatever the running job is blocked in, notify,
// then waitForThreadToExit (-1); never stopThread with a time-out, which in JUCE 7 kills a thread
// that outlasts it. The jobs still queued are dropped with the object, never run.
class JobWorker final : public juce::Thread
{
public:
    explicit JobWorker (const juce::String& threadName);

    // Any thread.
    void enqueue (std::function<void()> job);

    void run() override;

private:
    std::mutex queueLock;
    std::deque<std::function<void()>> queue; // oldest first
};
} // namespace Service
