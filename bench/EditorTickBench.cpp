#include "TemporaryHome.h"

#include "plugin/PluginAudioProcessor.h"
#include "ui/editor/PluginProcessorEditor.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// One tick of the editor's 16 ms refresh timer, which runs 62.5 times a second on the host's
// message thread. idle (argument 0): nothing the timer watches moves. moving (1): the audio
// thread's signal range and the hysteresis width change on every tick, so the band is pushed and
// the loop computed each time. Goals: at most 0.2 ms idle and 2 ms moving.
void BM_EditorTick (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const bench_support::TemporaryHome home;
    PluginAudioProcessor processor;
    PluginProcessorEditor editor (processor);
    const bool moving = state.range (0) != 0;
    auto& range = processor.getSignalRange();
    auto* width = processor.getParameterTree().getParameter ("hysteresisWidth");
    if (moving)
        processor.getParameterTree().getParameter ("hysteresisEnabled")->setValueNotifyingHost (1.0f);
    for (int tick = 0; tick < 5; ++tick)
        editor.timerCallback();

    int tick = 0;
    for (auto _ : state)
    {
        if (moving)
        {
            ++tick;
            range.min = -0.2 - 0.1 * (tick % 5);
            range.max = 0.3 + 0.1 * (tick % 7);
            ++range.updateCounter;
            width->setValueNotifyingHost ((tick % 2) != 0 ? 0.3f : 0.6f);
        }
        editor.timerCallback();
    }
    state.SetLabel (moving ? "moving" : "idle");
}
BENCHMARK (BM_EditorTick)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
} // namespace
