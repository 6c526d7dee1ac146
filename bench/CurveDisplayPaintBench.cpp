#include "dsp/pipeline/ModulatorHistory.h"
#include "ui/curve_editor/WaveformVisualizer.h"
#include "ui/kit/Styles.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cmath>
#include <vector>

namespace
{
// One repaint of an 800 x 400 themed curve display at a device scale (argument: 1 or 2): the live
// 16384-point curve, a 1024-point lane preview and the snap grid, glow off. "cached" repaints with an
// unchanged curve (background and curve blitted from their images, the lane preview stroked);
// "newCurve" publishes a new curve version every frame, as while the user draws; "overlays" adds the
// tone response and a modulator history ring to the cached repaint, with the bias dot placed.
// Goals: every entry under 4 ms (a full repaint fits a 60 Hz frame with room for the editor), and a
// cached repaint at most half of a newCurve one. "glow" is newCurve with the theme's glow on: the sum
// curve and the lane preview each stroked, blurred and drawn as a half-resolution glow; goal under
// 4 ms at 2 too.
enum class Variant
{
    cached,
    newCurve,
    overlays,
    glow
};

void paintCurveDisplay (benchmark::State& state, Variant variant)
{
    const auto newCurve = variant == Variant::newCurve || variant == Variant::glow;
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto scale = (float) state.range (0);

    std::vector<double> curve (16384);
    for (std::size_t i = 0; i < curve.size(); ++i)
        curve[i] = std::tanh (3.0 * (2.0 * (double) i / (double) (curve.size() - 1) - 1.0));
    std::atomic<std::uint64_t> version { 1 };
    std::vector<float> lane (1024);
    for (std::size_t i = 0; i < lane.size(); ++i)
        lane[i] = 0.5f + 0.45f * std::sin (6.0f * (float) i / (float) (lane.size() - 1));

    ui_core::WaveformVisualizer display;
    auto style = ui_core::styles::visualizer();
    style.glowEnabled = variant == Variant::glow;
    display.setStyle (style);
    display.setBounds (0, 0, 800, 400);
    display.setLiveCurveSource (curve.data(), &version, (int) curve.size());
    display.setLanePreview (lane);

    // Overlays: a tone response (1024 dB values, its version unchanged) and a modulator history ring,
    // whose path is rebuilt on every paint; and the bias dot on the curve.
    std::vector<double> response (1024);
    for (std::size_t i = 0; i < response.size(); ++i)
        response[i] = 18.0 * std::sin (5.0 * (double) i / (double) response.size()) - 4.0;
    const std::atomic<std::uint64_t> responseVersion { 1 };
    dsp_core::audio_pipeline::ModulatorHistory history;
    for (std::size_t i = 0; i < history.ring.size(); ++i)
        history.ring[i] = 0.5 + 0.4 * std::sin (0.02 * (double) i);
    history.writeIndex = 100;
    if (variant == Variant::overlays)
    {
        ui_core::WaveformVisualizer::CurveOverlay tone;
        tone.data = response.data();
        tone.count = (int) response.size();
        tone.version = &responseVersion;
        tone.xMode = 1;
        tone.yMode = 2;
        tone.glow = true;
        display.setOverlay (100, tone);
        ui_core::WaveformVisualizer::CurveOverlay modulator;
        modulator.atomicData = history.ring.data();
        modulator.count = dsp_core::audio_pipeline::ModulatorHistory::kSize;
        modulator.writeIndex = &history.writeIndex;
        modulator.version = &history.updateCounter;
        modulator.xMode = 2;
        modulator.glow = true;
        display.setOverlay (200, modulator);
        display.enableBiasIndicator();
        display.setBiasValue (0.3);
    }

    juce::Image image (juce::Image::ARGB, juce::roundToInt (800 * scale), juce::roundToInt (400 * scale),
                       true);
    // The first paint builds the cached images: fresh memory, whose first touch costs far more than
    // the paints measured (on a loaded virtual machine, hundreds of milliseconds).
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        display.paint (g);
    }
    for (auto _ : state)
    {
        if (newCurve)
            version.fetch_add (1);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        display.paint (g);
        benchmark::ClobberMemory();
    }
    state.counters["pathBuilds"] = display.getLivePathBuildCount();
    state.counters["backgroundRenders"] = display.getBackgroundRenderCount();
}

void BM_CurveDisplayPaint_cached (benchmark::State& state)
{
    paintCurveDisplay (state, Variant::cached);
}
void BM_CurveDisplayPaint_newCurve (benchmark::State& state)
{
    paintCurveDisplay (state, Variant::newCurve);
}
void BM_CurveDisplayPaint_overlays (benchmark::State& state)
{
    paintCurveDisplay (state, Variant::overlays);
}
void BM_CurveDisplayPaint_glow (benchmark::State& state)
{
    paintCurveDisplay (state, Variant::glow);
}
BENCHMARK (BM_CurveDisplayPaint_cached)
    ->Name ("BM_CurveDisplayPaint/cached")
    ->Arg (1)
    ->Arg (2)
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_CurveDisplayPaint_newCurve)
    ->Name ("BM_CurveDisplayPaint/newCurve")
    ->Arg (1)
    ->Arg (2)
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_CurveDisplayPaint_overlays)
    ->Name ("BM_CurveDisplayPaint/overlays")
    ->Arg (1)
    ->Arg (2)
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_CurveDisplayPaint_glow)
    ->Name ("BM_CurveDisplayPaint/glow")
    ->Arg (1)
    ->Arg (2)
    ->Unit (benchmark::kMicrosecond);
} // namespace
