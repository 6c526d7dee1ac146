#include "BenchLibrary.h"
#include "services/presets/LocalBrowserSource.h"
#include "services/presets/PresetBrowserController.h"
#include "ui/presets/PresetBrowserPanel.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// What a keystroke in the search box costs the browser panel: the folder tree, the pills and the
// list rebuilt and the results counted, over `count` local transfer functions in factory and user
// folders, with a one-word query.
void BM_BrowserRefresh (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const int count = (int) state.range (0);
    bench_support::BenchLibrary library;
    const juce::StringArray folders { "Warm", "Tape", "Grit", "Fuzz", "Glass" };
    for (int i = 0; i < count; ++i)
    {
        const auto& root = i % 2 == 0 ? library.tfFactory : library.tfUser;
        root.getChildFile (folders[i % folders.size()] + "/" + juce::String (i) + ".tfunc").create();
    }
    // Empty files: the metadata comes from the name, so only the browser's own work is measured.
    Service::LocalBrowserSource source (
        nullptr, library.transferFunctions.get(),
        [&folders] (const juce::File& file)
        {
            const int i = file.getFileNameWithoutExtension().getIntValue();
            Service::BrowserMetadata metadata;
            metadata.name = folders[(i / 3) % folders.size()] + " " + folders[(i / 7) % folders.size()] + " "
                            + juce::String (i);
            metadata.author = "Artist " + juce::String (i % 40);
            metadata.tags = folders[(i / 11) % folders.size()] + ", Bass";
            return metadata;
        },
        "Full Patch", "Transfer Function");
    Service::PresetBrowserController controller (&source, nullptr, library.transferFunctions.get(), 1);
    controller.reloadLocalLibrary();
    Gui::PresetBrowserPanel panel (controller);
    panel.setSize (800, 600);
    controller.setSearchText ("warm");

    for (auto _ : state)
        panel.refreshFromController();
    state.counters["items"] = (double) source.getItems().size();
    state.counters["results"] = (double) controller.results.size();
}
} // namespace

BENCHMARK (BM_BrowserRefresh)->Arg (5000)->Unit (benchmark::kMillisecond);
