/*
 * Runs queued jobs on its own thread. enqueue appends under the lock and wakes the thread, and run
 * takes the oldest job under the lock but calls it outside it.
 */
#include "services/community/JobWorker.h"

namespace Service
{
JobWorker::JobWorker (const juce::String& threadName)
    : juce::Thread (threadName)
{
}

void JobWorker::enqueue (std::function<void()> job)
{
    {
        const std::lock_guard<std::mutex> guard (queueLock);
        queue.push_back (std::move (job));
    }
    notify();
}

void JobWorker::run()
{
    while (!threadShouldExit())
    {
        std::function<void()> job;
        {
            const std::lock_guard<std::mutex> guard (queueLock);
            if (!queue.empty())
            {
                job = std::move (queue.front());
                queue.pop_front();
            }
        }
        if (job)
            job();
        else
            wait (1000);
    }
}
} // namespace Service
