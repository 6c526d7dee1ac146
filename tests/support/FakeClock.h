#pragma once

#include "dsp/MillisecondClock.h"

#include <atomic>

namespace test_support
{
// A clock that only moves when a test advances it. Safe to read from another thread.
class FakeClock final : public dsp_core::MillisecondClock
{
public:
    explicit FakeClock (double startMs = 1000.0)
        : now (startMs)
    {
    }

    double nowMs() const override { return now.load(); }
    void advance (double ms) { now.store (now.load() + ms); }
    void set (double ms) { now.store (ms); }

private:
    std::atomic<double> now;
};
} // namespace test_support
