#include "BenchLibrary.h"
#include "services/presets/LocalBrowserSource.h"
#include "services/presets/PresetBrowserController.h"
#include "ui/presets/PresetBrowserListView.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace
{
// A 600 x 400 browser list over a controller holding `count` online rows, written straight into
// its results as a synced catalogue would leave them; the row in the middle is selected.
struct OnlineList
{
    bench_support::BenchLibrary library;
    Service::LocalBrowserSource source { library.fullPatches.get(), library.transferFunctions.get(),
                                         [] (const juce::File&) { return Service::BrowserMetadata(); },
                                         "Full Patch", "Transfer Function" };
    Service::PresetBrowserController controller { &source, library.fullPatches.get(),
                                                  library.transferFunctions.get(), 0 };
    std::unique_ptr<Gui::PresetBrowserListView> list;

    explicit OnlineList (int count)
    {
        const juce::StringArray words { "Warm", "Tape", "Grit", "Fuzz", "Glass", "Tube", "Crunch", "Velvet" };
        controller.onlineMode = true;
        controller.results.reserve ((size_t) count);
        for (int i = 0; i < count; ++i)
        {
            Service::BrowserItem item;
            item.type = i % 3 == 0 ? Service::PresetType::FullPatch : Service::PresetType::TransferFunction;
            item.name =
                words[i % words.size()] + " " + words[(i / 8) % words.size()] + " " + juce::String (i);
            item.author = "artist" + juce::String (i % 50);
            item.isRemote = true;
            item.slug = "preset-" + juce::String (i);
            controller.results.push_back (std::move (item));
        }
        controller.selectedIndex = count / 2;
        list = std::make_unique<Gui::PresetBrowserListView> (controller);
        list->wireCallbacks();
        list->setSize (600, 400);
        list->refresh();
        list->resized(); // brings the selected row in the middle into view
    }
};

// One repaint of the visible part of the list at a display scale, as after a hover change or a
// selection. Arguments: the number of rows (100 or 20000), the scale (1 or 2). Goal: under 4 ms at
// 2, whatever the number of rows.
void BM_BrowserListPaint (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    OnlineList online ((int) state.range (0));
    const auto scale = (float) state.range (1);
    juce::Image image (juce::Image::ARGB, juce::roundToInt (600 * scale), juce::roundToInt (400 * scale),
                       true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        online.list->paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }
    state.counters["viewY"] = online.list->getViewport().getViewPositionY();
}

// The list taking in new results, as after every keystroke in the search box. Goal: under 2 ms.
void BM_BrowserListRefresh (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    OnlineList online ((int) state.range (0));
    for (auto _ : state)
    {
        online.list->refresh();
        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK (BM_BrowserListPaint)
    ->Args ({ 100, 1 })
    ->Args ({ 100, 2 })
    ->Args ({ 20000, 1 })
    ->Args ({ 20000, 2 })
    ->Unit (benchmark::kMillisecond);
BENCHMARK (BM_BrowserListRefresh)->Arg (20000)->Unit (benchmark::kMicrosecond);
