#include "HundredLanes.h"
#include "TemporaryHome.h"
#include "plugin/PluginAudioProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

// Stepping through full patches: each step saves or loads 100 drawn lanes and a one-second
// impulse response carried inside the preset. Both should take no more than the lane tree's own
// write or read (BM_LaneMixerToValueTree, BM_LaneMixerFromValueTree) plus 50 ms.
namespace
{
juce::File writeOneSecondResponse (const juce::File& folder)
{
    const auto file = folder.getChildFile ("Bench Room.wav");
    folder.createDirectory();
    file.deleteFile();
    constexpr int rate = 48000;
    juce::AudioBuffer<float> samples (2, rate);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < rate; ++i)
            samples.setSample (ch, i, (float) (std::exp (-i / 4000.0) * std::sin (0.01 * i * (ch + 1))));
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), rate, 2, 24, {}, 0));
    writer->writeFromAudioSampleBuffer (samples, 0, rate);
    return file;
}

struct BenchPatch
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const bench_support::TemporaryHome home;
    PluginAudioProcessor processor;

    BenchPatch()
    {
        {
            const auto renderLock = processor.lockRendering();
            bench_support::fillHundredLanes (processor.getTransferFunction().getLaneMixer(),
                                             dsp_core::LaneMixer::ContentType::Drawn);
        }
        processor.syncAutomationSlots();
        processor.loadImpulseResponseFile (
            writeOneSecondResponse (home.userData().getChildFile ("responses")));
    }
};

void BM_SavePluginPreset (benchmark::State& state)
{
    BenchPatch patch;
    const auto target = patch.home.userData().getChildFile ("Bench.kxdpreset");
    for (auto _ : state)
    {
        juce::MemoryBlock out;
        patch.processor.savePluginPreset (out, target);
        benchmark::DoNotOptimize (out.getData());
    }
}

void BM_LoadPluginPreset (benchmark::State& state)
{
    BenchPatch patch;
    // Two presets that differ in every lane's weight, loaded in turn as a user steps back and forth:
    // every load is a change and records its undo step. The cached impulse response is found and kept.
    std::array<juce::MemoryBlock, 2> presets;
    patch.processor.savePluginPreset (presets[0], {});
    auto& lanes = patch.processor.getTransferFunction().getLaneMixer();
    for (int i = 0; i < lanes.numLanes.load(); ++i)
        lanes.setLaneAmplitude (i, 1.0 - lanes.lanes[(size_t) i].amplitude.load());
    patch.processor.savePluginPreset (presets[1], {});

    size_t next = 0;
    for (auto _ : state)
    {
        const auto& bytes = presets[next];
        patch.processor.loadPluginPresetWithUndo (bytes.getData(), (int) bytes.getSize(), {}, "Bench");
        next = 1 - next;
    }
    // Shows that the loads were recorded, not found equal to the current state.
    state.counters["undoSteps"] = (double) patch.processor.getUndoManager().getUndoDescriptions().size();
}
} // namespace

BENCHMARK (BM_SavePluginPreset)->Arg (100)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_LoadPluginPreset)->Arg (100)->Unit (benchmark::kMillisecond);
