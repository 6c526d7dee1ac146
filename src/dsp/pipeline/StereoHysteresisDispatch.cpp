#include "dsp/pipeline/StereoHysteresisDispatch.h"

#include "dsp/pipeline/StereoHysteresisKernel.h"

// This file is compiled with floating-point contraction allowed: only the function below that targets
// FMA can fuse, everything else here has no fused instructions to use and keeps its exact arithmetic.

namespace dsp_core::audio_pipeline
{
namespace
{
#if KXD_SSE2 && (defined(__x86_64__) || defined(__i386__))
#define KXD_HYSTERESIS_FUSED 1
// Plain target attributes and our own dispatch rather than target_clones: an ifunc resolver runs
// before sanitizer runtimes are set up and crashes ThreadSanitizer builds at load.
[[gnu::target ("avx2,fma")]] void runFused (HysteresisModel& first, HysteresisModel& second, double* channel0,
                                            double* channel1, int numSamples, const LiveTableCurve& curve)
{
    StereoHysteresisKernel::run (first, second, channel0, channel1, numSamples, curve);
}

#endif

void runBaseline (HysteresisModel& first, HysteresisModel& second, double* channel0, double* channel1,
                  int numSamples, const LiveTableCurve& curve)
{
#if KXD_SSE2
    StereoHysteresisKernel::run (first, second, channel0, channel1, numSamples, curve);
#else
    for (int i = 0; i < numSamples; ++i)
    {
        channel0[i] = first.processSampleWith (channel0[i], curve);
        channel1[i] = second.processSampleWith (channel1[i], curve);
    }
#endif
}
} // namespace

void runStereoHysteresis (HysteresisModel& first, HysteresisModel& second, double* channel0, double* channel1,
                          int numSamples, const LiveTableCurve& curve, VectorInstructions instructions)
{
#if KXD_HYSTERESIS_FUSED
    if (instructions == VectorInstructions::Avx2Fma && cpu_features::hasAvx2AndFma())
        return runFused (first, second, channel0, channel1, numSamples, curve);
#else
    juce::ignoreUnused (instructions);
#endif
    runBaseline (first, second, channel0, channel1, numSamples, curve);
}
} // namespace dsp_core::audio_pipeline
