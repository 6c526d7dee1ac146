#include "HundredLanes.h"
#include "TemporaryHome.h"
#include "plugin/PluginAudioProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <benchmark/benchmark.h>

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
        bench_support::fillHundredLanes (processor.getTransferFunction().getLaneMixer(),
                                         dsp_core::LaneMixer::ContentType::Drawn);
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
    juce::MemoryBlock bytes;
    patch.processor.savePluginPreset (bytes, {});
    // The same preset again: the lanes, parameters and settings are all read and applied anew; the
    // cached impulse response is found and kept.
    for (auto _ : state)
        patch.processor.loadPluginPresetWithUndo (bytes.getData(), (int) bytes.getSize(), {}, "Bench");
}
} // namespace

BENCHMARK (BM_SavePluginPreset)->Arg (100)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_LoadPluginPreset)->Arg (100)->Unit (benchmark::kMillisecond);
