#pragma once

#include <juce_core/juce_core.h>

#include <mutex>

namespace Service
{
// Lets the owner's thread cancel the web stream a worker is blocked in. JUCE 7 ends a thread that
// outlasts stopThread's time-out by killing it, possibly inside curl; cancelling the stream instead
// lets the worker return on its own.
class StreamCanceller
{
public:
    // Registers the stream the calling worker is about to connect; false when cancel() has been
    // called already (the worker then must not connect).
    bool attach (juce::WebInputStream& stream);
    void detach();

    // Cancels the attached stream, if any, and every later attach. Any thread.
    void cancel();
    bool isCancelled() const;

    // Runs `f` under the lock that cancel() takes, for calls on the stream that must not overlap
    // its cancellation (the stream reads its own handle unlocked).
    template <typename Function>
    auto whileLocked (Function&& f)
    {
        const std::lock_guard<std::mutex> guard (lock);
        return f();
    }

    // Detaches the stream when the worker's exchange ends, however it ends.
    struct ScopedDetach
    {
        StreamCanceller& canceller;
        ~ScopedDetach() { canceller.detach(); }
    };

private:
    mutable std::mutex lock;
    juce::WebInputStream* stream = nullptr;
    bool cancelled = false;
};
} // namespace Service
