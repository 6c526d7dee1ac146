#include "dsp/ChebyshevBasis.h"

#include <benchmark/benchmark.h>

// Building the lane model's basis (200 harmonics, 26 MB) and the equation handler's (40).
static void BM_ChebyshevBasisBuild (benchmark::State& state)
{
    const int maxHarmonic = (int) state.range (0);
    for (auto _ : state)
    {
        dsp_core::ChebyshevBasis basis (maxHarmonic);
        basis.build (-1.0, 1.0);
        benchmark::DoNotOptimize (basis.getTable (maxHarmonic).data());
    }
}
BENCHMARK (BM_ChebyshevBasisBuild)->Arg (200)->Arg (40)->Unit (benchmark::kMillisecond);
