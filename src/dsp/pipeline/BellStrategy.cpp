/*
 * Clamps each tone setting to the bell's range before passing it to the owned stage, so
 * out-of-range values stick at the nearest limit.
 */
#include "dsp/pipeline/BellStrategy.h"

#include <algorithm>

namespace dsp_core::audio_pipeline
{
void BellStrategy::setCutoff (double hz)
{
    stage.setFrequency (std::clamp (hz, 20.0, 20000.0));
}

void BellStrategy::setGain (double decibels)
{
    stage.setGainDecibels (std::clamp (decibels, -24.0, 24.0));
}

void BellStrategy::setQ (double q)
{
    stage.setQ (std::clamp (q, 0.1, 10.0));
}
} // namespace dsp_core::audio_pipeline
