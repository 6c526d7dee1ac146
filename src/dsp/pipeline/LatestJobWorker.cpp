#include "dsp/pipeline/LatestJobWorker.h"

namespace dsp_core::audio_pipeline
{
LatestJobWorker::~LatestJobWorker()
{
    std::thread finishing;
    {
        const std::scoped_lock guard (lock);
        next.reset();
        finishing = std::move (thread);
    }
    if (finishing.joinable())
        finishing.join();
}

void LatestJobWorker::post (Job job)
{
    const std::scoped_lock guard (lock);
    next = std::move (job);
    if (running)
        return; // the running thread takes it when its job is done
    // A thread that found no more work has left its loop and is only returning.
    if (thread.joinable())
        thread.join();
    running = true;
    thread = std::thread ([this] { run(); });
}

void LatestJobWorker::run()
{
    for (;;)
    {
        Job job;
        {
            const std::scoped_lock guard (lock);
            if (!next.has_value())
            {
                running = false;
                return;
            }
            job = std::move (*next);
            next.reset();
        }
        job();
    }
}
} // namespace dsp_core::audio_pipeline
