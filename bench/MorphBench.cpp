#include "dsp/LaneMixer.h"
#include "dsp/SplineAnchorPoint.h"
#include "editing/CurveEditorController.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

using transfer_function_editor::Controllers::CurveEditorController;

namespace
{
// Ten equation lanes with morph-dependent expressions of both forms, then ten spline lanes of nine
// anchors each, three of them carrying a recorded gesture.
void addMorphDependentLanes (dsp_core::LaneMixer& mixer, CurveEditorController& controller)
{
    while (mixer.numLanes < 20)
        mixer.addLane();

    for (int i = 0; i < 10; ++i)
    {
        controller.setSelectedLane (i);
        const auto text =
            i % 2 == 0 ? "sin((" + juce::String (i + 1) + " + 4 * m) * x) * (1 - 0.5 * m) + m * x * x * x"
                       : "(1 - m) / n + m / (n * n)";
        controller.applyUnifiedExpression (text, true);
    }

    for (int i = 10; i < 20; ++i)
    {
        std::vector<dsp_core::SplineAnchorPoint> anchors;
        for (int k = 0; k < 9; ++k)
        {
            dsp_core::SplineAnchorPoint anchor;
            anchor.x = -1.0 + k * 0.25;
            anchor.y = std::tanh (2.0 * anchor.x);
            if (k == 2 || k == 4 || k == 6)
            {
                anchor.homeX = anchor.x;
                anchor.homeY = anchor.y;
                for (int p = 0; p < 64; ++p)
                    anchor.morphGesture.emplace_back (0.05 * std::sin (p * 0.1), 0.3 * std::sin (p * 0.07));
            }
            anchors.push_back (anchor);
        }
        auto& lane = mixer.lanes[(size_t) i];
        lane.contentType = dsp_core::LaneMixer::ContentType::Spline;
        lane.anchors = anchors;
    }
}
} // namespace

// One morph change on the message thread: the spline lanes with gestures re-rendered and the
// equation lanes re-evaluated, as the display-rate timer runs it. Goal: 16.7 ms (one 60 Hz frame),
// so that morph automation stays live in the editor.
static void BM_MorphUpdate (benchmark::State& state)
{
    dsp_core::LaneMixer mixer;
    CurveEditorController controller (mixer, nullptr);
    addMorphDependentLanes (mixer, controller);

    int step = 0;
    for (auto _ : state)
    {
        controller.setMorphPosition ((step++ % 100) / 99.0);
        controller.handleAsyncUpdate();
    }
}
BENCHMARK (BM_MorphUpdate)->Unit (benchmark::kMillisecond);

// The audio thread's call, timed one by one: the median, the 99.99th-percentile and the worst time
// over all calls of the run (each includes two clock reads; on a loaded machine the tail is the
// scheduler's). Goal: under 5 us worst case.
static void BM_SetMorphPosition (benchmark::State& state)
{
    dsp_core::LaneMixer mixer;
    CurveEditorController controller (mixer, nullptr);
    std::vector<double> nanoseconds;
    nanoseconds.reserve (4'000'000);

    using Clock = std::chrono::steady_clock;
    int step = 0;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        controller.setMorphPosition ((step++ % 1000) * 0.001);
        const auto end = Clock::now();
        if (nanoseconds.size() < nanoseconds.capacity())
            nanoseconds.push_back (std::chrono::duration<double, std::nano> (end - start).count());
    }

    if (nanoseconds.empty())
        return;
    std::sort (nanoseconds.begin(), nanoseconds.end());
    const auto percentile = [&] (double p)
    { return nanoseconds[std::min (nanoseconds.size() - 1, (size_t) (p * (double) nanoseconds.size()))]; };
    state.counters["median_ns"] = percentile (0.5);
    state.counters["p99.99_ns"] = percentile (0.9999);
    state.counters["worst_ns"] = nanoseconds.back();
    state.counters["calls"] = (double) nanoseconds.size();
}
BENCHMARK (BM_SetMorphPosition)->Iterations (2'000'000)->Unit (benchmark::kNanosecond);
