/*
 * Runs jobs on one worker and files each queued or running transfer's control in pending under its
 * id. This lets cancel and stop reach it from other threads.
 */
#include "services/community/TransferQueue.h"

namespace Service
{
TransferQueue::TransferQueue()
{
    worker.startThread();
}

TransferQueue::~TransferQueue()
{
    stop();
}

TransferQueue::TransferId TransferQueue::enqueue (TransferLimits limits,
                                                  std::function<void (TransferControl&)> job)
{
    // Both pending and the job lambda share the control. So cancel() can still use it after the
    // job has erased its entry.
    auto control = std::make_shared<TransferControl> (limits);
    TransferId id = 0;
    {
        const std::lock_guard<std::mutex> guard (lock);
        id = ++lastId;
        pending.emplace (id, control);
    }
    worker.enqueue (
        [this, id, control, job = std::move (job)]
        {
            control->begin();
            job (*control);
            // The entry is erased only after the job returns, so a running transfer stays
            // cancellable until it ends.
            const std::lock_guard<std::mutex> guard (lock);
            pending.erase (id);
        });
    return id;
}

void TransferQueue::cancel (TransferId id)
{
    std::shared_ptr<TransferControl> control;
    {
        const std::lock_guard<std::mutex> guard (lock);
        if (const auto found = pending.find (id); found != pending.end())
            control = found->second;
    }
    if (control != nullptr)
        control->cancel();
}

void TransferQueue::stop()
{
    worker.signalThreadShouldExit();
    {
        const std::lock_guard<std::mutex> guard (lock);
        // Only controls still in pending are cancelled: queued ones begin already cancelled, and
        // the running one stops its stream.
        for (auto& [id, control] : pending)
            control->cancel();
    }
    worker.notify();
    worker.waitForThreadToExit (-1);
}
} // namespace Service
