#pragma once

#include <atomic>

namespace dsp_core::audio_pipeline
{
class DryWetMixStage;
class OversamplingWrapper;
} // namespace dsp_core::audio_pipeline

namespace plugin_core
{
// Carries an oversampling factor chosen on any thread to the audio thread. Switching a wrapper's
// factor re-prepares the stages inside it, which must not happen while a block runs through them,
// so the audio thread applies the request itself at the start of its next block.
class OversamplingHandoff
{
public:
    // Any thread: the factor index (0..4) that the chain should run at.
    void request (int factorIndex) { requestedIndex.store (factorIndex, std::memory_order_release); }
    int getRequested() const { return requestedIndex.load (std::memory_order_acquire); }

    // Audio thread, or while no block can run (prepareToPlay): when the request differs from what
    // was last applied, switches the oversampled section and the dry path's wrapper to it and
    // re-aligns the dry delay. Allocates nothing. Returns true when it switched.
    bool applyPending (dsp_core::audio_pipeline::OversamplingWrapper* section,
                       dsp_core::audio_pipeline::DryWetMixStage* dryWet);

    // Forgets what was applied, so that the next applyPending checks the wrappers again.
    void invalidate() { appliedIndex = -1; }

private:
    std::atomic<int> requestedIndex { 0 };
    int appliedIndex = -1;
};
} // namespace plugin_core
