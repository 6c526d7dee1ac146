#include "HundredLanes.h"
#include "TemporaryHome.h"
#include "plugin/PluginAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <mutex>

// Hosts save and restore the state on their message thread (project save, load, undo of a host
// preset): the chunk of a processor with 100 drawn lanes, the restore of the lanes included. The
// lane tree's own cost is BM_LaneMixerToValueTree/100 and BM_LaneMixerFromValueTree/100.

namespace
{
void fillHundredDrawnLanes (PluginAudioProcessor& processor)
{
    const auto renderLock = processor.lockRendering();
    bench_support::fillHundredLanes (processor.getTransferFunction().getLaneMixer(),
                                     dsp_core::LaneMixer::ContentType::Drawn);
}

void BM_GetState (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const bench_support::TemporaryHome home;
    PluginAudioProcessor processor;
    fillHundredDrawnLanes (processor);
    processor.syncAutomationSlots();
    for (auto _ : state)
    {
        juce::MemoryBlock chunk;
        processor.getStateInformation (chunk);
        benchmark::DoNotOptimize (chunk.getData());
    }
}

void BM_SetState (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const bench_support::TemporaryHome home;
    juce::MemoryBlock chunk;
    {
        PluginAudioProcessor source;
        fillHundredDrawnLanes (source);
        source.syncAutomationSlots();
        source.getStateInformation (chunk);
    }
    PluginAudioProcessor processor;
    for (auto _ : state)
        processor.setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));
    state.counters["chunkBytes"] = static_cast<double> (chunk.getSize());
    state.counters["lanesRestored"] = processor.getTransferFunction().getLaneMixer().numLanes.load();
}
} // namespace

BENCHMARK (BM_GetState)->Arg (100)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SetState)->Arg (100)->Unit (benchmark::kMillisecond);
