/*
 * All four members take the one mutex. So cancel() never calls into a stream while attach or
 * detach swaps it, and once set, the cancelled flag is never cleared.
 */
#include "services/community/StreamCanceller.h"

namespace Service
{
bool StreamCanceller::attach (juce::WebInputStream& streamToAttach)
{
    const std::lock_guard<std::mutex> guard (lock);
    // The check and the registration happen under the same lock, so a cancel cannot fall between
    // them and be missed.
    if (cancelled)
        return false;
    stream = &streamToAttach;
    return true;
}

void StreamCanceller::detach()
{
    const std::lock_guard<std::mutex> guard (lock);
    stream = nullptr;
}

void StreamCanceller::cancel()
{
    const std::lock_guard<std::mutex> guard (lock);
    cancelled = true;
    if (stream != nullptr)
        stream->cancel();
}

bool StreamCanceller::isCancelled() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return cancelled;
}
} // namespace Service
