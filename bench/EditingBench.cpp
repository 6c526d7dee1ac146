#include "HundredLanes.h"
#include "dsp/LaneMixer.h"
#include "editing/BrushSettings.h"
#include "editing/CurveEditorController.h"
#include "editing/NoiseBrushStrategy.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using transfer_function_editor::Controllers::CurveEditorController;

namespace
{
std::unique_ptr<dsp_core::LaneMixer> drawnLanes (int count)
{
    auto mixer = std::make_unique<dsp_core::LaneMixer>();
    bench_support::fillHundredLanes (*mixer, dsp_core::LaneMixer::ContentType::Drawn);
    mixer->numLanes = count;
    return mixer;
}
} // namespace

// Capturing the editing state with every lane drawn and unchanged since the last capture (each
// curve is hashed and compared with the stored copy, nothing is copied): the cost of every edit's
// before and after snapshot. Goal: 3 ms at 100 lanes.
static void BM_CaptureSnapshot (benchmark::State& state)
{
    auto mixer = drawnLanes ((int) state.range (0));
    CurveEditorController controller (*mixer, nullptr);
    controller.captureSnapshot();
    for (auto _ : state)
        benchmark::DoNotOptimize (controller.captureSnapshot());
}
BENCHMARK (BM_CaptureSnapshot)->Arg (10)->Arg (100)->Unit (benchmark::kMillisecond);

// Undo and redo of one paint stroke with 100 drawn lanes: two restores of whole snapshots. Goal:
// 16 ms for the pair.
static void BM_UndoRedo (benchmark::State& state)
{
    auto mixer = drawnLanes ((int) state.range (0));
    juce::UndoManager undoManager;
    CurveEditorController controller (*mixer, &undoManager);
    controller.beginEdit();
    for (int i = 100; i < 200; ++i)
        mixer->lanes[1].table[(size_t) i] = 0.5;
    controller.commitEdit ("Paint Stroke");

    for (auto _ : state)
    {
        controller.undo();
        controller.redo();
    }
}
BENCHMARK (BM_UndoRedo)->Arg (100)->Unit (benchmark::kMillisecond);

// One paint step of a Large brush in the middle of a stroke, through the paint handler: the
// kernel, the writes and the lane-model notification. With buildCache the step first rebuilds
// the brush's whole-table cache (the Roller's moving average, a noise brush's noise), as the first
// step of a stroke does. Goals: 0.5 ms per step, 10 ms with the cache build.
static void BM_BrushStep (benchmark::State& state, std::uint8_t brushType, bool buildCache, bool holdStill)
{
    dsp_core::LaneMixer mixer;
    CurveEditorController controller (mixer, nullptr);
    auto& brush = controller.getBrushSettings();
    brush.brushType = brushType;
    brush.updateStrategy();
    brush.setSize ((std::uint8_t) transfer_function_editor::Services::BrushSize::Large);
    mixer.lanes[1].oddSymmetryEnabled = false;

    // A random curve, put back now and then: a brush applied thousands of times at one place
    // would smooth or saturate it into a state no stroke reaches (tiny differences, denormals).
    auto& table = mixer.lanes[1].table;
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = std::sin (0.37 * (double) i) * 0.8;
    const std::vector<double> original (table.begin(), table.end());

    auto& handler = controller.getPaintHandler();
    brush.strategy->beginStroke();
    handler.beginStroke();
    handler.applyStrokePoint (0.3, 0.6, false);

    int step = 0;
    for (auto _ : state)
    {
        if (step % 64 == 63)
        {
            state.PauseTiming();
            table = original;
            state.ResumeTiming();
        }
        if (buildCache)
        {
            // Noise brushes draw new noise per stroke, the Roller averages afresh.
            if (dynamic_cast<transfer_function_editor::Services::NoiseBrushStrategy*> (brush.strategy.get()))
                brush.strategy->beginStroke();
            else
                brush.strategy->resetCache();
        }
        // A slow drag back and forth over the table's middle, or the pointer held still (the
        // Standard brush then applies its kernel instead of bridging with a line).
        const double x = holdStill ? 0.3 : 0.3 + 0.0005 * (step % 800);
        ++step;
        handler.applyStrokePoint (x, 0.6, true);
    }
}

static const bool registeredBrushSteps = []
{
    const std::array<const char*, 5> names { "Standard", "Roller", "Spray", "Smudge", "Texture" };
    for (std::uint8_t type = 0; type < names.size(); ++type)
    {
        const std::string name = std::string ("BM_BrushStep/") + names[type] + "/Large";
        benchmark::RegisterBenchmark (name.c_str(), BM_BrushStep, type, false, false)
            ->Unit (benchmark::kMicrosecond);
        if (type == 0)
            benchmark::RegisterBenchmark ((name + "/Kernel").c_str(), BM_BrushStep, type, false, true)
                ->Unit (benchmark::kMicrosecond);
        else
            benchmark::RegisterBenchmark ((name + "/BuildCache").c_str(), BM_BrushStep, type, true, false)
                ->Unit (benchmark::kMicrosecond);
    }
    return true;
}();
