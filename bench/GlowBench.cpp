#include "dsp/MillisecondClock.h"
#include "ui/curve_editor/GlowSpillOverlay.h"
#include "ui/curve_editor/PhosphorBlur.h"
#include "ui/curve_editor/WaveformVisualizer.h"
#include "ui/kit/Styles.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cmath>
#include <random>
#include <vector>

namespace
{
// One stack blur of a random premultiplied image (arguments: radius, width, height). Goal: the cost
// does not depend on the radius (31 at most 1.5 times the time of 2).
void BM_StackBlur (benchmark::State& state)
{
    const auto radius = (int) state.range (0);
    const auto width = (int) state.range (1), height = (int) state.range (2);
    std::vector<std::uint8_t> pixels ((std::size_t) (width * height * 4));
    std::mt19937 rng (7);
    for (auto& b : pixels)
        b = (std::uint8_t) (rng() & 0xFF);
    for (auto _ : state)
    {
        ui_core::stackBlur (pixels.data(), width, height, width * 4, radius);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * width * height);
}
BENCHMARK (BM_StackBlur)
    ->ArgNames ({ "radius", "w", "h" })
    ->Args ({ 2, 300, 200 })
    ->Args ({ 31, 300, 200 })
    ->Args ({ 2, 800, 500 })
    ->Args ({ 31, 800, 500 })
    ->Unit (benchmark::kMicrosecond);

// Time moves only when the benchmark moves it, so every iteration passes the spill's throttle.
class SteppedClock final : public dsp_core::MillisecondClock
{
public:
    double nowMs() const override { return now; }
    double now = 1000.0;
};

// One rebuild of the spill image of a 1200 x 800 editor (a 300 x 200 image) and its drawing in the
// strip above the display, as after each display repaint. Goal: under 2 ms (up to 30 times a second).
void BM_GlowSpillRender (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    std::vector<double> curve (16384);
    for (std::size_t i = 0; i < curve.size(); ++i)
        curve[i] = std::tanh (3.0 * (2.0 * (double) i / (double) (curve.size() - 1) - 1.0));
    std::atomic<std::uint64_t> version { 1 };

    SteppedClock clock;
    juce::Component editor;
    editor.setSize (1200, 800);
    ui_core::WaveformVisualizer display;
    display.setStyle (ui_core::styles::visualizer());
    display.setBounds (0, 0, 1200, 800);
    display.setLiveCurveSource (curve.data(), &version, (int) curve.size());
    ui_core::GlowSpillOverlay spill (clock);
    editor.addAndMakeVisible (display);
    editor.addAndMakeVisible (spill);
    spill.setVisualizer (&display);

    juce::Image image (juce::Image::ARGB, 1200, 800, true);
    {
        juce::Graphics g (image);
        display.paint (g); // builds the curve's path
    }
    const auto renders = spill.getRenderCount();
    for (auto _ : state)
    {
        clock.now += 40.0;
        display.onRepainted();
        juce::Graphics g (image);
        g.reduceClipRegion (0, 0, 1200, 40);
        spill.paint (g);
        benchmark::ClobberMemory();
    }
    state.counters["renders"] = spill.getRenderCount() - renders;
    spill.setVisualizer (nullptr);
}
BENCHMARK (BM_GlowSpillRender)->Unit (benchmark::kMicrosecond);
} // namespace
