#include "dsp/CurveTable.h"
#include "dsp/LaneMixer.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace dsp_core;

namespace
{
constexpr int N = kCurveTableSize;

// 100 lanes, every weight above 0 (and below 1, so that Series drives every lane).
void fillHundredLanes (LaneMixer& mixer, LaneMixer::ContentType type)
{
    std::mt19937 rng (42);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    std::uniform_real_distribution<double> weight (0.05, 0.95);
    mixer.numLanes = LaneMixer::kMaxLanes;
    mixer.nextLaneId = LaneMixer::kMaxLanes;
    for (int i = 0; i < LaneMixer::kMaxLanes; ++i)
    {
        auto& lane = mixer.lanes[(size_t) i];
        lane.resetToDefault();
        lane.contentType = type;
        lane.laneId = i;
        lane.amplitude = weight (rng);
        lane.blendDepth = weight (rng);
        lane.table.resize ((size_t) N);
        for (auto& v : lane.table)
            v = noise (rng);
    }
    mixer.setBlendAmount (0.1);
}

void mixBenchmark (benchmark::State& state, LaneMixer::MixerMode mode)
{
    LaneMixer mixer;
    fillHundredLanes (mixer, LaneMixer::ContentType::Drawn);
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
        benchmark::DoNotOptimize (out.data());
        benchmark::ClobberMemory();
    }
}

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
