#pragma once

#include "dsp/CpuFeatures.h"
#include "dsp/pipeline/HysteresisModel.h"
#include "dsp/pipeline/LiveTableCurve.h"

namespace dsp_core::audio_pipeline
{
// Steps the two channels' models over a run of samples in place, with the curve as it plays for the
// whole run. Avx2Fma fuses multiply-adds; asked of a processor without it, the baseline runs.
void runStereoHysteresis (HysteresisModel& first, HysteresisModel& second, double* channel0, double* channel1,
                          int numSamples, const LiveTableCurve& curve, VectorInstructions instructions);
} // namespace dsp_core::audio_pipeline
