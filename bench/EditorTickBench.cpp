#include "TemporaryHome.h"

#include "plugin/PluginAudioProcessor.h"
#include "ui/editor/PluginProcessorEditor.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>

namespace
{
// One tick of the editor's 16 ms refresh timer, which runs 62.5 times a second on the host's
// message thread. idle (argument 0): nothing the timer watches moves. moving (1): the audio
// thread's signal range and the hysteresis width change on every tick, so the band is pushed and
// the loop computed each time; a block of audio between ticks (not timed) moves slot 1's LFO,
// which has the focus and modulates the tone cutoff, and slot 2's envelope, so the LFO view, the
// envelope history, the modulated knob values, the chip levels and the tone response all change
// too. Goals: at most 0.2 ms idle and 3 ms moving.
void BM_EditorTick (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const bench_support::TemporaryHome home;
    PluginAudioProcessor processor;
    PluginProcessorEditor editor (processor);
    const bool moving = state.range (0) != 0;
    auto& range = processor.getSignalRange();
    auto* width = processor.getParameterTree().getParameter ("hysteresisWidth");
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    if (moving)
    {
        auto& tree = processor.getParameterTree();
        const auto setPlain = [&tree] (const char* id, float plain)
        {
            auto* parameter = tree.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
        };
        setPlain ("hysteresisEnabled", 1.0f);
        setPlain ("slot1_type", 1.0f);
        setPlain ("slot1_lfo_shape", 1.0f);
        setPlain ("slot1_lfo_rate", 5.0f);
        setPlain ("modAmount_slot1", 1.0f);
        setPlain ("slot2_type", 0.0f);
        setPlain ("slot2_env_input", 1.0f);
        setPlain ("modAmount_slot2", 1.0f);
        setPlain ("tonePreType", 2.0f);
        setPlain ("modDepth_slot1_tonePreCutoff", 0.5f);
        setPlain ("modDepth_slot1_morph", 0.3f);
        setPlain ("modDepth_slot1_dryWetMix", -0.4f);
        setPlain ("modDepth_slot2_bias", 0.5f);
        editor.setEditFocus (0);
    }
    for (int tick = 0; tick < 5; ++tick)
        editor.timerCallback();

    const auto tonesBefore = editor.getToneResponseComputations();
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

            // A pulsed sine for the envelope, processed as the audio thread would between ticks.
            state.PauseTiming();
            for (int channel = 0; channel < block.getNumChannels(); ++channel)
                for (int i = 0; i < block.getNumSamples(); ++i)
                    block.setSample (channel, i,
                                     (tick % 4) < 2 ? 0.5f * std::sin (0.05f * (float) (i + tick * 512))
                                                    : 0.0f);
            processor.processBlock (block, midi);
            state.ResumeTiming();
        }
        editor.timerCallback();
    }
    // The share of ticks that recomputed the tone response, to tell that "moving" moves it.
    state.counters["toneShare"] = (double) (editor.getToneResponseComputations() - tonesBefore)
                                  / (double) std::max<std::int64_t> (1, state.iterations());
    state.SetLabel (moving ? "moving" : "idle");
}
BENCHMARK (BM_EditorTick)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
} // namespace
