/*
 * Times saving a filled lane mixer to a ValueTree, and loading such a tree back into a separate
 * mixer, both over the shared set of drawn lanes.
 */
#include "HundredLanes.h"
#include "dsp/CurveTable.h"
#include "dsp/LaneMixer.h"

#include <juce_data_structures/juce_data_structures.h>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace dsp_core;

namespace
{

void BM_LaneMixerToValueTree (benchmark::State& state)
{
    LaneMixer mixer;
    bench_support::fillHundredLanes (mixer, LaneMixer::ContentType::Drawn);
    for (auto _ : state)
    {
        auto tree = mixer.toValueTree();
        benchmark::DoNotOptimize (tree);
    }
}

void BM_LaneMixerFromValueTree (benchmark::State& state)
{
    LaneMixer source;
    bench_support::fillHundredLanes (source, LaneMixer::ContentType::Drawn);
    // The tree is built once and not timed. Each load overwrites the same target, so only
    // fromValueTree is measured.
    const auto tree = source.toValueTree();
    LaneMixer target;
    for (auto _ : state)
        target.fromValueTree (tree);
}

} // namespace

BENCHMARK (BM_LaneMixerToValueTree)->Arg (100)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_LaneMixerFromValueTree)->Arg (100)->Unit (benchmark::kMillisecond);
