#pragma once

#include <semaphore.h>

namespace dsp_core
{
// A counting semaphore whose post never locks, allocates or blocks (an atomic increment and, when a
// thread waits, one futex wake), so the audio thread may wake a worker through it. JUCE's
// WaitableEvent takes a mutex in signal() and is therefore not used for that.
class WakeSemaphore
{
public:
    WakeSemaphore();
    ~WakeSemaphore();

    WakeSemaphore (const WakeSemaphore&) = delete;
    WakeSemaphore& operator= (const WakeSemaphore&) = delete;

    // Any thread, real-time safe.
    void post() noexcept;
    // Blocks until a post is available and consumes it.
    void wait() noexcept;

private:
    sem_t semaphore;
};
} // namespace dsp_core
