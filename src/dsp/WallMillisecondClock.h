#pragma once

#include "dsp/MillisecondClock.h"

namespace dsp_core
{
// The wall clock in milliseconds since 1970-01-01 UTC. Intervals that must survive a restart (the
// catalogue's sync times are stored in files) are measured on it; it may jump when the user sets the
// system time.
class WallMillisecondClock final : public MillisecondClock
{
public:
    double nowMs() const override;

    // One shared instance: it holds no state.
    static WallMillisecondClock& instance();
};
} // namespace dsp_core
