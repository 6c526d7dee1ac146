#pragma once

namespace dsp_core
{
// A monotonic clock in milliseconds. Code that paces itself (the render thread, the display
// dispatcher) takes one by reference so that tests can drive time by hand.
class MillisecondClock
{
public:
    virtual ~MillisecondClock() = default;
    virtual double nowMs() const = 0;
};

// The high-resolution monotonic clock of the system.
class SystemMillisecondClock final : public MillisecondClock
{
public:
    double nowMs() const override;

    // One shared instance: it holds no state.
    static SystemMillisecondClock& instance();
};
} // namespace dsp_core
