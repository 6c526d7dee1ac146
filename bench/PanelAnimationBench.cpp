#include "TemporaryHome.h"
#include "plugin/PluginAudioProcessor.h"
#include "ui/curve_editor/TransferFunctionPanel.h"
#include "ui/kit/ColorTokens.h"
#include "ui/kit/Styles.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// One step of the panel's section animation at a device scale (argument: 1 or 2): the 16 ms
// timer's height step and layout, then a full repaint of a themed 1000 x 600 panel over a
// processor with 10 lanes, a lane selected, the display's glow off. Goal: under 8 ms at scale 2,
// half a 60 Hz frame, so that the animation never drops a frame.
void BM_PanelAnimationStep (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const bench_support::TemporaryHome home;
    const auto scale = (float) state.range (0);

    PluginAudioProcessor processor;
    auto& controller = processor.getController();
    while (processor.getTransferFunction().getLaneMixer().numLanes.load() < 10)
        controller.addLane (-1);
    controller.setSelectedLane (0);

    transfer_function_editor::TransferFunctionPanel panel (controller);
    ui_core::TransferFunctionPanelStyle style;
    style.backgroundColour = ui_core::tokens::colors().background;
    style.cornerRadius = 8.0f;
    style.inset = 2;
    style.visualizerGap = 0;
    style.laneMixerExpandedHeight = 115;
    style.laneMixerCollapsedHeight = 70;
    panel.applyTheme (style);
    auto displayStyle = panel.getVisualizer()->getStyle();
    displayStyle.glowEnabled = false;
    panel.getVisualizer()->setStyle (displayStyle);
    panel.setBounds (0, 0, 1000, 600);
    auto& engine = processor.getTransferFunction();
    panel.getVisualizer()->setLiveCurveSource (engine.getDisplayTable(), engine.getDisplayVersion(), 16384);

    juce::Image image (juce::Image::ARGB, juce::roundToInt (1000 * scale), juce::roundToInt (600 * scale),
                       true);
    const auto paintAll = [&]
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        panel.paintEntireComponent (g, true);
    };
    // The first paint builds the cached images; the animation steps repaint over them.
    paintAll();

    bool towardsBrowser = true;
    for (auto _ : state)
    {
        if (!panel.isAnimating())
        {
            // Back and forth between the default heights and a tall lane mixer.
            panel.animateSectionHeights (towardsBrowser ? 320 : 115, towardsBrowser ? 0 : 63);
            towardsBrowser = !towardsBrowser;
        }
        static_cast<juce::Timer&> (panel).timerCallback();
        paintAll();
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_PanelAnimationStep)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
} // namespace
