#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

#include <pthread.h>
#include <sched.h>

// Timing single calls the audio thread makes, for benchmarks that report their tail.
namespace bench_support
{
using Clock = std::chrono::steady_clock;

inline double microseconds (Clock::duration d)
{
    return std::chrono::duration<double, std::micro> (d).count();
}

// Hosts run their audio threads at real-time priority; do the same when the system allows it, so
// that ordinary threads cannot preempt it.
inline bool makeRealtime()
{
    sched_param param {};
    param.sched_priority = sched_get_priority_min (SCHED_FIFO) + 10;
    return pthread_setschedparam (pthread_self(), SCHED_FIFO, &param) == 0;
}

inline double percentile (std::vector<double> values, double fraction)
{
    std::sort (values.begin(), values.end());
    const auto index = static_cast<size_t> (fraction * (double) (values.size() - 1) + 0.5);
    return values[std::min (index, values.size() - 1)];
}
} // namespace bench_support
