#include "dsp/LookupTableSet.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace dsp_core;

namespace
{
constexpr int blockSize = 512;

std::vector<double> testSignal()
{
    std::vector<double> s ((size_t) blockSize);
    for (int n = 0; n < blockSize; ++n)
        s[(size_t) n] = 0.95 * std::sin (0.031 * n) + 0.04 * std::sin (1.7 * n);
    return s;
}

void fillCurve (LookupTable& table)
{
    for (int i = 0; i < kCurveTableSize; ++i)
        table.samples[(size_t) i] = std::tanh (2.5 * curveIndexToX (i));
}
} // namespace

// One plain lookup per sample (Clamp, no knee), through processBlock as the audio thread runs it.
static void BM_TableLookup (benchmark::State& state)
{
    auto set = std::make_unique<LookupTableSet>();
    fillCurve (set->writeTable());
    set->publishWriteTable (1, static_cast<int> (state.range (0)), false);
    set->setSampleRate (1.0); // no fade: take the table in at once
    const auto input = testSignal();
    std::vector<double> buffer = input;
    double* channels[] = { buffer.data() };
    for (auto _ : state)
    {
        std::copy (input.begin(), input.end(), buffer.begin());
        set->processBlock (channels, 1, blockSize);
        benchmark::DoNotOptimize (buffer.data());
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
    state.counters["ns/sample"] = benchmark::Counter (
        (double) state.iterations() * blockSize, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (BM_TableLookup)->Arg (kEdgeClamp)->Arg (kEdgeLinearExtrapolate)->Arg (kEdgeMirror);

// A sample shaped while a fade runs: eight fetches and the weights.
static void BM_CrossfadedLookup (benchmark::State& state)
{
    auto from = std::make_unique<LookupTable>();
    auto to = std::make_unique<LookupTable>();
    fillCurve (*from);
    fillCurve (*to);
    for (auto& s : to->samples)
        s *= -0.5;
    const auto input = testSignal();
    std::vector<double> out ((size_t) blockSize);
    for (auto _ : state)
    {
        for (int n = 0; n < blockSize; ++n)
        {
            const double g = n / double (blockSize);
            const double w = (3.0 - 2.0 * g) * g * g;
            out[(size_t) n] = LookupTableSet::crossfadeLookup (*from, *to, input[(size_t) n], 1.0 - w, w);
        }
        benchmark::DoNotOptimize (out.data());
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
    state.counters["ns/sample"] = benchmark::Counter (
        (double) state.iterations() * blockSize, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (BM_CrossfadedLookup);

// A 512-sample stereo block in which a new table arrives. Arg 0: no fade was running (rotation
// only); arg 1: a fade was running, so the take-in freezes the audible mix (one pass over 16384
// samples) first. Read the CPU time: the untimed set-up between blocks inflates the wall time.
static void BM_TableTakeIn (benchmark::State& state)
{
    const bool midFade = state.range (0) != 0;
    auto set = std::make_unique<LookupTableSet>();
    set->setSampleRate (48000.0);
    const auto input = testSignal();
    std::vector<double> left ((size_t) blockSize), right ((size_t) blockSize);
    double* channels[] = { left.data(), right.data() };
    double value = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        // Let any fade end, then (mid-fade case) start one and stop halfway.
        while (set->isCrossfading())
            set->advanceCrossfade();
        if (midFade)
        {
            set->writeTable().samples.fill (value += 0.001);
            set->publishWriteTable (1, kEdgeClamp, false);
            set->takePendingTable();
            for (int n = 0; n < 120; ++n)
                set->advanceCrossfade();
        }
        fillCurve (set->writeTable());
        set->publishWriteTable (2, kEdgeClamp, false);
        std::copy (input.begin(), input.end(), left.begin());
        std::copy (input.begin(), input.end(), right.begin());
        state.ResumeTiming();

        set->processBlock (channels, 2, blockSize);
        benchmark::DoNotOptimize (left.data());
    }
}
BENCHMARK (BM_TableTakeIn)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
