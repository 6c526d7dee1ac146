#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace dsp_core::audio_pipeline
{
// Runs jobs on a thread of its own, the latest first: a job posted while another runs replaces any
// that has not started yet. The thread exists only while there is work; the destructor drops the
// job not yet started and waits for the one running.
class LatestJobWorker
{
public:
    using Job = std::function<void()>;

    LatestJobWorker() = default;
    ~LatestJobWorker();
    LatestJobWorker (const LatestJobWorker&) = delete;
    LatestJobWorker& operator= (const LatestJobWorker&) = delete;

    void post (Job job);

private:
    void run();

    std::mutex lock;
    std::optional<Job> next;
    bool running = false;
    std::thread thread;
};
} // namespace dsp_core::audio_pipeline
