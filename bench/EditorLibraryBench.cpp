#include "TemporaryHome.h"

#include "plugin/PluginAudioProcessor.h"
#include "services/presets/PresetManager.h"
#include "services/presets/TransferFunctionPresetFormat.h"
#include "ui/editor/PluginProcessorEditor.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <memory>

namespace
{
// Opening the editor over a library of 500 presets, half full patches and half curves, split
// between the factory and user folders: the editor builds its library index on opening. From
// construction to the first paint into an image, as BM_EditorOpen; goal: still at most 300 ms.
void writeLibrary (PluginAudioProcessor& processor, int count)
{
    juce::MemoryBlock patch;
    processor.savePluginPreset (patch, {});
    std::vector<double> curve (16384);
    for (size_t i = 0; i < curve.size(); ++i)
        curve[i] = std::tanh (2.0 * (2.0 * (double) i / (double) (curve.size() - 1) - 1.0));
    const auto curveBytes = Service::encodeTransferFunctionPreset (curve, "Artist").data;

    auto& patches = processor.getPluginPresetManager();
    auto& curves = processor.getTransferFunctionPresetManager();
    for (int i = 0; i < count; ++i)
    {
        const bool isCurve = i % 2 == 0;
        auto& manager = isCurve ? curves : patches;
        const auto folder = (i / 2) % 2 == 0 ? manager.getFactoryFolder() : manager.getUserFolder();
        const auto file =
            folder.getChildFile ("Bank " + juce::String (i % 7))
                .getChildFile ("Preset " + juce::String (i) + (isCurve ? ".tfunc" : ".kxdpreset"));
        file.getParentDirectory().createDirectory();
        const auto& bytes = isCurve ? curveBytes : patch;
        file.replaceWithData (bytes.getData(), bytes.getSize());
    }
}

void BM_EditorOpenWithLibrary (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const bench_support::TemporaryHome home;
    PluginAudioProcessor processor;
    writeLibrary (processor, (int) state.range (0));
    juce::Image image (juce::Image::ARGB, 550, 550, true);
    for (auto _ : state)
    {
        auto editor = std::make_unique<PluginProcessorEditor> (processor);
        {
            juce::Graphics g (image);
            editor->paintEntireComponent (g, true);
        }
        benchmark::ClobberMemory();
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK (BM_EditorOpenWithLibrary)->Arg (500)->Unit (benchmark::kMillisecond)->Iterations (10);
} // namespace
