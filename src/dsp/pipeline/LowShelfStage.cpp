/*
 * Fixes the BiquadStage base to a low shelf with set starting values.
 */
#include "dsp/pipeline/LowShelfStage.h"

namespace dsp_core::audio_pipeline
{
LowShelfStage::LowShelfStage()
    : BiquadStage (BiquadKind::LowShelf, 100.0, 0.0, 0.7071067811865476)
{
}
} // namespace dsp_core::audio_pipeline
