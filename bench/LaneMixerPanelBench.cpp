#include "HundredLanes.h"
#include "editing/CurveEditorController.h"
#include "ui/curve_editor/LaneMixerPanel.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

using transfer_function_editor::LaneMixerPanel;
using transfer_function_editor::Controllers::CurveEditorController;

namespace
{
// The lane mixer panel over 100 lanes, 1000 x 120 px, activated (its timer is not left to run: the
// benchmarks call the refresh themselves).
struct HundredLaneMixer
{
    const juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<dsp_core::LaneMixer> lanes = makeLanes();
    juce::UndoManager undoManager;
    CurveEditorController controller { *lanes, &undoManager };
    LaneMixerPanel panel { controller };

    HundredLaneMixer()
    {
        panel.setBounds (0, 0, 1000, 120);
        panel.applyTheme();
        panel.activate (controller.captureSnapshot());
        panel.refreshFromModel();
    }

    static std::unique_ptr<dsp_core::LaneMixer> makeLanes()
    {
        auto mixer = std::make_unique<dsp_core::LaneMixer>();
        bench_support::fillHundredLanes (*mixer, dsp_core::LaneMixer::ContentType::Drawn);
        return mixer;
    }
};

// One 33 ms tick of the refresh: with the model unchanged, and with automation having moved every
// lane's amplitude since the last tick. It runs 30 times a second; goals 0.5 ms unchanged and 2 ms
// with every amplitude moved.
void refresh (benchmark::State& state, bool allChanged)
{
    HundredLaneMixer mixer;
    auto& lanes = *mixer.lanes;
    int tick = 0;
    for (auto _ : state)
    {
        if (allChanged)
        {
            ++tick;
            for (int i = 0; i < lanes.numLanes.load(); ++i)
                lanes.lanes[(size_t) i].amplitude = 0.05 + 0.9 * (double) ((i + tick) % 100) / 100.0;
        }
        mixer.panel.refreshFromModel();
    }
    state.counters["faders"] = mixer.panel.getLaneCount();
}

void BM_LaneMixerRefresh_unchanged (benchmark::State& state)
{
    refresh (state, false);
}
void BM_LaneMixerRefresh_allChanged (benchmark::State& state)
{
    refresh (state, true);
}

// A full repaint of the 1000 x 120 mixer at a device scale (argument 1 or 2): the visible lanes
// with their fills and labels, the knob, the box and the buttons. Goal: under 4 ms at 2.
void BM_LaneMixerPaint (benchmark::State& state)
{
    HundredLaneMixer mixer;
    const auto scale = (float) state.range (0);
    juce::Image image (juce::Image::ARGB, juce::roundToInt (1000 * scale), juce::roundToInt (120 * scale),
                       true);
    // The first paint builds the knob's cached images in fresh memory: not what is measured.
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        mixer.panel.paintEntireComponent (g, false);
    }
    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        mixer.panel.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }
}

// A lane-count change: every fader, thumb, label and listener made again (100 and 99 lanes in
// turn). Goal: under 20 ms.
void BM_LaneMixerRebuild (benchmark::State& state)
{
    HundredLaneMixer mixer;
    auto& lanes = *mixer.lanes;
    for (auto _ : state)
    {
        lanes.numLanes = lanes.numLanes.load() == 100 ? 99 : 100;
        mixer.panel.refreshFromModel();
    }
    state.counters["faders"] = mixer.panel.getLaneCount();
}

BENCHMARK (BM_LaneMixerRefresh_unchanged)
    ->Name ("BM_LaneMixerRefresh/100/unchanged")
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_LaneMixerRefresh_allChanged)
    ->Name ("BM_LaneMixerRefresh/100/allChanged")
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_LaneMixerPaint)
    ->Name ("BM_LaneMixerPaint/100")
    ->Arg (1)
    ->Arg (2)
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_LaneMixerRebuild)->Name ("BM_LaneMixerRebuild/100")->Unit (benchmark::kMillisecond);
} // namespace
