/*
 * Moves the requested oversampling factor into the wrappers at a block start, switching only the
 * wrappers whose factor differs and re-aligning the dry delay after any switch.
 */
#include "plugin/OversamplingHandoff.h"

#include "dsp/pipeline/DryWetMixStage.h"
#include "dsp/pipeline/OversamplingWrapper.h"

namespace plugin_core
{
bool OversamplingHandoff::applyPending (dsp_core::audio_pipeline::OversamplingWrapper* section,
                                        dsp_core::audio_pipeline::DryWetMixStage* dryWet)
{
    const int wanted = getRequested();
    if (wanted == appliedIndex)
        return false;
    // Marked as applied even when both pointers are null; invalidate() makes the next call check
    // again.
    appliedIndex = wanted;

    bool switched = false;
    if (section != nullptr && section->getFactorIndex() != wanted)
    {
        section->setFactorIndex (wanted);
        switched = true;
    }
    if (dryWet != nullptr)
    {
        auto& dryWrapper = dryWet->getDryWrapper();
        if (dryWrapper.getFactorIndex() != wanted)
        {
            dryWrapper.setFactorIndex (wanted);
            switched = true;
        }
        if (switched)
            dryWet->updateDryDelay();
    }
    return switched;
}
} // namespace plugin_core
