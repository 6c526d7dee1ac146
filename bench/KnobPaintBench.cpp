#include "ui/kit/Rotary3DKnob.h"
#include "ui/kit/Styles.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// One repaint of a 64-pixel knob at a display scale (argument: 1 or 2), as the editor repaints a
// dozen knobs every 16 ms. "cached" blits the body image and draws the arc, pointer and overlay;
// "rebuild" renders the body images again first (a changed style each time).
// Goals: a cached repaint costs at most a third of a rebuilding one, and at most 150 us.
void paintKnob (benchmark::State& state, bool rebuild)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto scale = (float) state.range (0);
    ui_core::Rotary3DKnob knob;
    knob.setBounds (0, 0, 64, 64);
    knob.setRange (0.0, 1.0, 0.0);
    knob.setValue (0.4, juce::dontSendNotification);
    auto style = ui_core::styles::knob();
    auto other = style;
    other.bodyColour = style.bodyColour.brighter (0.01f);

    juce::Image image (juce::Image::ARGB, juce::roundToInt (64 * scale), juce::roundToInt (64 * scale), true);
    int frame = 0;
    for (auto _ : state)
    {
        if (rebuild)
            knob.setStyle (frame % 2 == 0 ? style : other);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        knob.setDisplayValueOverride ((frame % 100) / 100.0);
        knob.paint (g);
        benchmark::ClobberMemory();
        ++frame;
    }
    state.counters["rebuilds"] = knob.getCacheRenderCount();
}

void BM_KnobPaint_cached (benchmark::State& state)
{
    paintKnob (state, false);
}
void BM_KnobPaint_rebuild (benchmark::State& state)
{
    paintKnob (state, true);
}
BENCHMARK (BM_KnobPaint_cached)
    ->Name ("BM_KnobPaint/cached")
    ->Arg (1)
    ->Arg (2)
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_KnobPaint_rebuild)
    ->Name ("BM_KnobPaint/rebuild")
    ->Arg (1)
    ->Arg (2)
    ->Unit (benchmark::kMicrosecond);
} // namespace
