/*
 * Limits the tone controls to the high shelf's ranges before passing them on.
 */
#include "dsp/pipeline/HighShelfStrategy.h"

#include <algorithm>

namespace dsp_core::audio_pipeline
{
void HighShelfStrategy::setCutoff (double hz)
{
    // Out-of-range values are held at the nearest bound. For example, 30 kHz becomes 20 kHz and
    // -30 dB becomes -24 dB.
    stage.setFrequency (std::clamp (hz, 20.0, 20000.0));
}

void HighShelfStrategy::setGain (double decibels)
{
    stage.setGainDecibels (std::clamp (decibels, -24.0, 24.0));
}
} // namespace dsp_core::audio_pipeline
