#pragma once

#include <atomic>
#include <cstdint>

namespace dsp_core::audio_pipeline
{
// The range of the signal that enters the shaper, published by the range tap on the audio thread and
// read by the editor without a lock: a reader that sees a new counter value takes min and max.
struct SignalRange
{
    std::atomic<double> min { 0.0 };
    std::atomic<double> max { 0.0 };
    std::atomic<std::uint32_t> updateCounter { 0 };
};
} // namespace dsp_core::audio_pipeline
