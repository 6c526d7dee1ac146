/*
 * Turns the time constants into per-sample one-pole coefficients and sample counts.
 */
#include "dsp/pipeline/AutoGainState.h"

#include <algorithm>
#include <cmath>

namespace dsp_core::audio_pipeline
{
void AutoGainState::updateCoefficients (double rate)
{
    sampleRate = rate;
    const double r = rate > 0.0 ? rate : 44100.0;
    // Uses 1 - e^(-1/(rate*time)). At 44100 Hz the 0.2 s release gives about 0.000113 per sample.
    attackCoefficient = 1.0 - std::exp (-1.0 / (r * attackTime));
    releaseCoefficient = 1.0 - std::exp (-1.0 / (r * releaseTime));
    smoothingCoefficient = 1.0 - std::exp (-1.0 / (r * gainSmoothingTime));
    holdSamples = (int) (r * holdTime);
    // At least 1, because the squash divides by this count.
    rampSamples = std::max (1, (int) (r * enableRampTime));
}
} // namespace dsp_core::audio_pipeline
