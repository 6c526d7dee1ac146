/*
 * Thin wrapper over an unnamed, process-private POSIX semaphore that starts at zero.
 */
#include "dsp/WakeSemaphore.h"

#include <cerrno>

namespace dsp_core
{
WakeSemaphore::WakeSemaphore()
{
    sem_init (&semaphore, 0, 0);
}

WakeSemaphore::~WakeSemaphore()
{
    sem_destroy (&semaphore);
}

void WakeSemaphore::post() noexcept
{
    sem_post (&semaphore);
}

void WakeSemaphore::wait() noexcept
{
    // Retries a wait that a signal interrupted.
    while (sem_wait (&semaphore) != 0 && errno == EINTR)
    {
    }
}
} // namespace dsp_core
