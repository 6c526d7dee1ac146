#pragma once

#include <juce_core/juce_core.h>

#include <mutex>

namespace plugin_core
{
// A text that a host's thread writes (a restore) while the message thread reads it (the window). A
// juce::String shares its buffer by reference count, so a copy that meets an assignment can take a
// buffer the assignment is releasing; here every copy out and every assignment is one step under a
// lock. Not for the audio thread.
class GuardedString
{
public:
    juce::String get() const
    {
        const std::scoped_lock guard (lock);
        return text;
    }

    void set (juce::String newText)
    {
        const std::scoped_lock guard (lock);
        text.swapWith (newText); // the old text is released after the lock
    }

private:
    mutable std::mutex lock;
    juce::String text;
};
} // namespace plugin_core
