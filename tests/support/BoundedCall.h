#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace test_support
{
// Runs `call` on a thread of its own, as a host may call from any thread, and says whether it
// returned within `bound` (generous: a call that returns at all returns far sooner). A call that
// blocks is a fault to report, not a test that hangs: `release`, when given, is called until the
// call returns (it must unblock it, e.g. by opening the other end of a FIFO); without one the thread
// is left to finish on its own, so `call` must own everything it uses.
inline bool returnsWithin (std::chrono::seconds bound, std::function<void()> call,
                           const std::function<void()>& release = {})
{
    auto finished = std::make_shared<std::promise<void>>();
    auto returned = finished->get_future();
    std::thread caller (
        [finished, call = std::move (call)]
        {
            call();
            finished->set_value();
        });

    const bool inTime = returned.wait_for (bound) == std::future_status::ready;
    if (inTime || release)
    {
        while (returned.wait_for (std::chrono::milliseconds (10)) != std::future_status::ready)
            release();
        caller.join();
    }
    else
    {
        caller.detach();
    }
    return inTime;
}
} // namespace test_support
