#include "dsp/CurveTable.h"
#include "dsp/LaneMixer.h"

#include <juce_data_structures/juce_data_structures.h>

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

void BM_LaneMixerToValueTree (benchmark::State& state)
{
    LaneMixer mixer;
    fillHundredLanes (mixer, LaneMixer::ContentType::Drawn);
    for (auto _ : state)
    {
        auto tree = mixer.toValueTree();
        benchmark::DoNotOptimize (tree);
    }
}

void BM_LaneMixerFromValueTree (benchmark::State& state)
{
    LaneMixer source;
    fillHundredLanes (source, LaneMixer::ContentType::Drawn);
    const auto tree = source.toValueTree();
    LaneMixer target;
    for (auto _ : state)
        target.fromValueTree (tree);
}

} // namespace

BENCHMARK (BM_LaneMixerToValueTree)->Arg (100)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_LaneMixerFromValueTree)->Arg (100)->Unit (benchmark::kMillisecond);
