/*
 * Sets up the shared biquad stage as a bell with its starting parameters.
 */
#include "dsp/pipeline/BellStage.h"

namespace dsp_core::audio_pipeline
{
BellStage::BellStage()
    : BiquadStage (BiquadKind::Bell, 1000.0, 0.0, 1.0)
{
}
} // namespace dsp_core::audio_pipeline
