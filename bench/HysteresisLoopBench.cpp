#include "dsp/CurveTable.h"
#include "ui/editor/HysteresisLoopVisualizer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
// One loop through a 16384-point display table, as the editor computes it whenever the width or
// the table moved. Goal: at most 1 ms (it runs on the host's message thread inside a 16 ms tick).
// The width alternates so that every loop also runs the width's ramp, as a moving control does.
void BM_HysteresisLoop (benchmark::State& state)
{
    std::vector<double> table ((size_t) dsp_core::kCurveTableSize);
    for (int i = 0; i < dsp_core::kCurveTableSize; ++i)
        table[(size_t) i] = std::tanh (2.0 * dsp_core::curveIndexToX (i));
    kxd::HysteresisLoopVisualizer loop (table.data(), (int) table.size(), nullptr);
    double width = 0.3;
    for (auto _ : state)
    {
        width = width < 0.5 ? 0.7 : 0.3;
        benchmark::DoNotOptimize (loop.computeLoop (width).data());
    }
}
BENCHMARK (BM_HysteresisLoop)->Unit (benchmark::kMicrosecond);
} // namespace
