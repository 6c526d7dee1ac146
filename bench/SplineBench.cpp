/*
 * Times two curve jobs. The first samples a spline of 8, 32 or 128 anchors into a full curve
 * table; the tangents are computed before the timed loop, so only sampling is measured. The second
 * runs the greedy fit on a noisy rising curve. The helpers build fixed inputs once per run,
 * outside timing.
 */
#include "dsp/CurveTable.h"
#include "dsp/SplineEvaluation.h"
#include "dsp/SplineFitting.h"
#include "dsp/SplineTangents.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace dsp_core;

namespace
{
std::vector<SplineAnchorPoint> wavyAnchors (int count)
{
    std::vector<SplineAnchorPoint> anchors ((size_t) count);
    for (int i = 0; i < count; ++i)
    {
        anchors[(size_t) i].x = curveIndexToX (i, count);
        // The term (i % 3) - 1 cycles through -1, 0 and 1, so successive anchors sit 0.1 below,
        // on, or 0.1 above the sine. For example, i = 5 gives +0.1.
        anchors[(size_t) i].y = 0.8 * std::sin (5.0 * anchors[(size_t) i].x) + 0.1 * ((i % 3) - 1);
    }
    computeSplineTangents (anchors, SplineFitConfig {});
    return anchors;
}

// A rising curve buried in noise: no tolerance is met before the anchor budget is spent.
std::vector<double> noisyCurve()
{
    // The fixed seed gives the same noise on every run, so fit times and anchor counts can be
    // compared between runs.
    std::mt19937 rng (7);
    std::uniform_real_distribution<double> noise (-0.3, 0.3);
    std::vector<double> v ((size_t) kCurveTableSize);
    for (int i = 0; i < kCurveTableSize; ++i)
        v[(size_t) i] = 0.6 * curveIndexToX (i) + noise (rng);
    return v;
}
} // namespace

static void BM_SampleSplineTable (benchmark::State& state)
{
    const auto anchors = wavyAnchors (static_cast<int> (state.range (0)));
    std::vector<double> table ((size_t) kCurveTableSize);
    for (auto _ : state)
    {
        sampleSplineTable (anchors, table);
        // Marking the table as used and clobbering memory keeps the sample writes from being
        // optimised away.
        benchmark::DoNotOptimize (table.data());
        benchmark::ClobberMemory();
    }
    // One item is one table sample written, so throughput reads as samples per second.
    state.SetItemsProcessed (state.iterations() * kCurveTableSize);
}
BENCHMARK (BM_SampleSplineTable)->Arg (8)->Arg (32)->Arg (128)->Unit (benchmark::kMicrosecond);

static void BM_SplineFit (benchmark::State& state)
{
    const auto samples = noisyCurve();
    const SplineFitConfig config;
    int anchors = 0;
    for (auto _ : state)
    {
        const auto result = fitSplineGreedy (samples.data(), kCurveTableSize, -1.0, 1.0, config);
        // Only the last iteration's anchor count is kept for the counter.
        anchors = result.anchorCount;
        benchmark::DoNotOptimize (result.maxError);
    }
    state.counters["anchors"] = anchors;
    // A fit that stopped below maxAnchors would time a cheaper path than the budget-exhausting
    // case this curve is built for, so the run is marked as an error.
    if (anchors < config.maxAnchors)
        state.SkipWithError ("the curve did not need the whole anchor budget");
}
BENCHMARK (BM_SplineFit)->Unit (benchmark::kMillisecond);
