/*
 * Builds the high shelf stage with its starting settings.
 */
#include "dsp/pipeline/HighShelfStage.h"

namespace dsp_core::audio_pipeline
{
HighShelfStage::HighShelfStage()
    : BiquadStage (BiquadKind::HighShelf, 8000.0, 0.0, 0.7071067811865476)
{
}
} // namespace dsp_core::audio_pipeline
