#include "TemporaryHome.h"

#include "plugin/PluginAudioProcessor.h"
#include "ui/editor/PluginProcessorEditor.h"
#include "ui/editor/panels/MixerControlsPanel.h"
#include "ui/kit/ThemeSettings.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace
{
// The editor as a host opens and closes it, no display needed: the processor (10 default lanes) is
// made outside the timing. Goals: opening, from construction to the first paint into an image, at
// most 300 ms (a host's window shows without a felt wait); closing at most 50 ms.

void paintInto (juce::Image& image, juce::Component& component, float scale)
{
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    component.paintEntireComponent (g, true);
}

void BM_EditorOpen (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const bench_support::TemporaryHome home;
    PluginAudioProcessor processor;
    juce::Image image (juce::Image::ARGB, 550, 550, true);
    for (auto _ : state)
    {
        auto editor = std::make_unique<PluginProcessorEditor> (processor);
        paintInto (image, *editor, 1.0f);
        benchmark::ClobberMemory();
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK (BM_EditorOpen)->Unit (benchmark::kMillisecond)->Iterations (10);

void BM_EditorClose (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const bench_support::TemporaryHome home;
    PluginAudioProcessor processor;
    juce::Image image (juce::Image::ARGB, 550, 550, true);
    for (auto _ : state)
    {
        state.PauseTiming();
        auto editor = std::make_unique<PluginProcessorEditor> (processor);
        paintInto (image, *editor, 1.0f);
        state.ResumeTiming();
        editor.reset();
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_EditorClose)->Unit (benchmark::kMillisecond)->Iterations (10);

// One repaint of the whole 1000 x 700 editor with the theme's glow on, into an image at a device
// scale (argument 1 or 2). Goals: at most 8 ms at 1 (half a 60 Hz frame) and 16 ms at 2.
void BM_EditorRepaint (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const bench_support::TemporaryHome home;
    auto& theme = ui_core::themeSettings();
    ui_core::applyThemeSettings (theme, theme.primaryHue, theme.secondaryHue, theme.primarySaturationScale,
                                 theme.secondarySaturationScale, true, theme.glowIntensity);
    PluginAudioProcessor processor;
    PluginProcessorEditor editor (processor);
    editor.setSize (1000, 700);
    // The floating gain panel open over the curve, as while the pointer is on the mixer read-out.
    if (auto* mixerPanel = editor.getMixerControlsPanel())
    {
        mixerPanel->setVisible (true);
        editor.resized();
    }
    const auto scale = (float) state.range (0);
    juce::Image image (juce::Image::ARGB, juce::roundToInt (1000 * scale), juce::roundToInt (700 * scale),
                       true);
    // The first paints build the cached layers and run out the curve display's 30-frame glow
    // animation (which a new curve restarts); the repaints after them are what a steady frame costs.
    for (int frame = 0; frame < 40; ++frame)
        paintInto (image, editor, scale);
    for (auto _ : state)
    {
        paintInto (image, editor, scale);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_EditorRepaint)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
} // namespace
