/*
 * Times the mixer's Blend, Scan and Series modes, each writing one curve table from the shared
 * drawn lanes into a reused output buffer.
 */
#include "HundredLanes.h"
#include "dsp/CurveTable.h"
#include "dsp/LaneMixer.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace dsp_core;

namespace
{
constexpr int N = kCurveTableSize;

void mixBenchmark (benchmark::State& state, LaneMixer::MixerMode mode)
{
    LaneMixer mixer;
    bench_support::fillHundredLanes (mixer, LaneMixer::ContentType::Drawn);
    std::vector<double> out ((size_t) N);
    for (auto _ : state)
    {
        switch (mode)
        {
            case LaneMixer::MixerMode::Blend:
                mixer.mixBlend (out.data());
                break;
            case LaneMixer::MixerMode::Scan:
                mixer.mixScan (out.data());
                break;
            case LaneMixer::MixerMode::Series:
                mixer.mixSeries (out.data());
                break;
        }
        // DoNotOptimize and ClobberMemory keep the writes to out from being dropped as unused.
        benchmark::DoNotOptimize (out.data());
        benchmark::ClobberMemory();
    }
}

// Registering through a lambda run at static initialisation lets one function serve all three
// modes, each passed as an extra argument under its own name.
const bool registered = []
{
    benchmark::RegisterBenchmark ("BM_Mix/Blend", mixBenchmark, LaneMixer::MixerMode::Blend)
        ->Arg (100)
        ->Unit (benchmark::kMicrosecond);
    benchmark::RegisterBenchmark ("BM_Mix/Scan", mixBenchmark, LaneMixer::MixerMode::Scan)
        ->Arg (100)
        ->Unit (benchmark::kMicrosecond);
    benchmark::RegisterBenchmark ("BM_Mix/Series", mixBenchmark, LaneMixer::MixerMode::Series)
        ->Arg (100)
        ->Unit (benchmark::kMicrosecond);
    return true;
}();
} // namespace
