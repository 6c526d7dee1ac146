#include "dsp/pipeline/ToneStage.h"
#include "ui/editor/focus/ToneResponseCurve.h"

#include <benchmark/benchmark.h>

namespace
{
// One recomputation of the drawn tone response over the stage's 1024 display frequencies, as the
// refresh timer does when an input changed: the 24 dB ladder with its "fat" shelf, the bell, and
// the smile (two shelves). The cutoff moves every time, as under modulation. Goal: at most 0.5 ms.
void BM_ToneResponseCurve (benchmark::State& state, int type)
{
    dsp_core::audio_pipeline::ToneStage stage;
    stage.prepareToPlay (48000.0, 512, 2);
    const auto& grid = stage.getFrequencyGrid();
    auto& magnitudes = stage.getMagnitudes();

    kxd::tone_response::Inputs in;
    in.type = type;
    in.resonance = 0.6;
    in.gainDecibels = 9.0;
    in.fatPercent = 50.0;
    in.lowShelfRatio = 0.1;
    in.q = 2.0;
    in.sampleRate = 48000.0;
    int tick = 0;
    for (auto _ : state)
    {
        in.cutoffHz = 800.0 + 10.0 * (double) (tick++ % 64);
        kxd::tone_response::compute (in, grid.data(), magnitudes.data(), (int) magnitudes.size());
        benchmark::DoNotOptimize (magnitudes.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE (BM_ToneResponseCurve, ladder24, 2)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (BM_ToneResponseCurve, bell, 6)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (BM_ToneResponseCurve, smile, 5)->Unit (benchmark::kMicrosecond);
} // namespace
