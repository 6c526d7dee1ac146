#include "dsp/ContentStore.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

// Storing a 16384-sample lane curve, as every snapshot capture does for each lane: unchanged
// (hash and compare, no allocation) or changed (hash and a new copy).
static void BM_ContentStoreStore (benchmark::State& state, bool changeEveryTime)
{
    std::vector<double> curve (16384);
    for (size_t i = 0; i < curve.size(); ++i)
        curve[i] = 2.0 * (double) i / 16383.0 - 1.0;

    auto store = std::make_unique<transfer_function_editor::ContentStore>();
    store->store (curve);

    std::int64_t stored = 0;
    for (auto _ : state)
    {
        if (changeEveryTime)
        {
            curve[(size_t) stored % curve.size()] += 1.0e-9;
            // The store never forgets a curve: start a new one now and then to bound memory.
            if (++stored % 512 == 0)
            {
                state.PauseTiming();
                store = std::make_unique<transfer_function_editor::ContentStore>();
                state.ResumeTiming();
            }
        }
        benchmark::DoNotOptimize (store->store (curve));
    }
    state.SetBytesProcessed (state.iterations() * (std::int64_t) (curve.size() * sizeof (double)));
}
BENCHMARK_CAPTURE (BM_ContentStoreStore, unchanged, false);
BENCHMARK_CAPTURE (BM_ContentStoreStore, changed, true);
