#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace dsp_core::audio_pipeline
{
// What the editor draws of a modulator slot. The audio thread writes it, the message thread reads
// it without a lock: every field is a single word, and the update counter is advanced after the
// writes of an envelope block, so a reader that sees a new count sees that block's levels.
struct ModulatorHistory
{
    static constexpr int kSize = 2048;

    // Envelope levels (linear), oldest overwritten first.
    std::array<std::atomic<double>, kSize> ring {};
    // Next ring entry to be written, 0..2047.
    std::atomic<std::int32_t> writeIndex { 0 };
    // Advanced after every envelope block and on every change of the slot type.
    std::atomic<std::uint64_t> updateCounter { 0 };
    // The LFO's phase after the offset at the end of the last block, and its cycle count.
    std::atomic<double> lfoPhase { 0.0 };
    std::atomic<double> lfoCycles { 0.0 };
    // The slot type: 0 envelope, 1 LFO.
    std::atomic<std::int32_t> sourceMode { 0 };
};
} // namespace dsp_core::audio_pipeline
