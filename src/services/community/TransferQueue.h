#pragma once

#include "services/community/JobWorker.h"
#include "services/community/TransferControl.h"

#include <cstdint>
#include <map>
#include <memory>

namespace Service
{
// The community client's transfers (downloads, previews, uploads) on a worker of their own,
// "ZarvelCommunityTransfers", one at a time in call order: a slow transfer holds none of the
// client's other calls. Each transfer has an id by which it can be cancelled, queued or running.
class TransferQueue
{
public:
    using TransferId = std::uint64_t;

    TransferQueue();
    ~TransferQueue();

    TransferQueue (const TransferQueue&) = delete;
    TransferQueue& operator= (const TransferQueue&) = delete;

    // Queues the job, which runs with the transfer's control (cancelled already when cancel came
    // first: the job then reports that without sending anything). Ids start at 1.
    TransferId enqueue (TransferLimits limits, std::function<void (TransferControl&)> job);

    // Any thread. An id that is unknown or whose transfer is over is ignored.
    void cancel (TransferId id);

    // Cancels every transfer, drops the queued ones and waits for the worker to end, without
    // killing it. Called by the owner before the members that running jobs read go away.
    void stop();

    bool isStopping() const { return worker.threadShouldExit(); }

private:
    JobWorker worker { "ZarvelCommunityTransfers" };
    std::mutex lock;
    std::map<TransferId, std::shared_ptr<TransferControl>> pending; // queued or running
    TransferId lastId = 0;
};
} // namespace Service
