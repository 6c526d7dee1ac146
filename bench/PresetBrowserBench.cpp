/*
 * Times the preset browser's work over generated libraries: filtering and sorting a query,
 * rescanning folders of written presets, and building the tag filter's sections. Each benchmark
 * fills a BenchLibrary's folders, builds a LocalBrowserSource over them and calls its reload
 * before timing. The query and filter benchmarks create empty files and supply metadata from a
 * lambda keyed on the number in the file name. The reload benchmark writes real curve and
 * full-patch bytes and reads them with readPresetBrowserMetadata. Counters report the item count
 * and the last result's size.
 */
#include "BenchLibrary.h"
#include "services/presets/BrowserMetadataProvider.h"
#include "services/presets/FactoryOverrides.h"
#include "services/presets/LocalBrowserSource.h"
#include "services/presets/PresetBrowserController.h"
#include "services/presets/PresetFileMetadata.h"
#include "services/presets/PresetTags.h"
#include "services/presets/TransferFunctionPresetFormat.h"
#include "ui/presets/ControllerFilterSource.h"

#include <juce_data_structures/juce_data_structures.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{
using bench_support::BenchLibrary;

// Sixteen words; the lambdas and folder layouts index them by a preset's number, so names and
// subfolders repeat in fixed cycles.
const juce::StringArray words { "Warm", "Tape", "Grit", "Fuzz", "Glass", "Tube", "Crunch", "Dirty",
                                "Soft", "Hard", "Bass", "Lead", "Drive", "Fold", "Rust",   "Velvet" };

// Two words chosen from the number plus the number itself, so every name is distinct: for i = 20,
// 20 % 16 = 4 and 20 / 7 = 2 give "Glass Grit 20".
juce::String nameFor (int i)
{
    return words[i % words.size()] + " " + words[(i / 7) % words.size()] + " " + juce::String (i);
}

juce::MemoryBlock curvePresetBytes (int seed)
{
    std::vector<double> curve (16384);
    for (size_t i = 0; i < curve.size(); ++i)
    {
        // Maps index 0 to x = -1 and index 16383 to x = 1.
        const double x = 2.0 * (double) i / (double) (curve.size() - 1) - 1.0;
        // The seed steepens the slope a little, so each preset's curve differs.
        curve[i] = std::tanh ((1.5 + 0.01 * seed) * x) + 0.03 * std::sin (40.0 * x);
    }
    return Service::encodeTransferFunctionPreset (curve, "Artist").data;
}

juce::MemoryBlock fullPatchBytes (int i)
{
    // A full patch built by hand as a value tree, then written with writeToStream.
    juce::ValueTree root ("KXDPreset");
    root.setProperty ("formatVersion", 4, nullptr);
    juce::ValueTree metadata ("metadata");
    metadata.setProperty ("name", nameFor (i), nullptr);
    metadata.setProperty ("artist", "Artist", nullptr);
    metadata.setProperty ("tags", "Tube, Warm", nullptr);
    metadata.setProperty ("createdAt", "2025-03-01T10:00:00Z", nullptr);
    root.appendChild (metadata, nullptr);
    root.appendChild (juce::ValueTree ("PARAMETERS"), nullptr);
    juce::ValueTree lanes ("LaneMixer");
    // One to four lanes and three mixer modes, cycling with i, so layouts vary across the library.
    lanes.setProperty ("numLanes", 1 + i % 4, nullptr);
    lanes.setProperty ("mixerMode", i % 3, nullptr);
    // A zero-filled 20000-byte block, so each file has a realistic size to read.
    lanes.setProperty ("curveDataF32", juce::MemoryBlock (20000, true), nullptr);
    root.appendChild (lanes, nullptr);
    root.appendChild (juce::ValueTree ("Thumbnail"), nullptr);
    juce::MemoryOutputStream out;
    root.writeToStream (out);
    return out.getMemoryBlock();
}

// Filter and sort on every keystroke: one search word and one tag over the whole library.
void BM_LocalQuery (benchmark::State& state)
{
    // The argument is the number of presets, 5000 as registered below.
    const int count = (int) state.range (0);
    BenchLibrary library;
    const auto vocabulary = Service::getPresetTagVocabulary (Service::PresetType::TransferFunction);
    // Empty files: the query works on the listed items; their metadata comes from the name.
    for (int i = 0; i < count; ++i)
    {
        // Even numbers go to the factory folder and odd ones to the user folder, each under one of
        // the first five words as a subfolder.
        const auto& folder = i % 2 == 0 ? library.tfFactory : library.tfUser;
        folder.getChildFile (words[i % 5] + "/" + juce::String (i) + ".tfunc").create();
    }
    Service::LocalBrowserSource source (
        nullptr, library.transferFunctions.get(),
        [&vocabulary] (const juce::File& file)
        {
            // The name without its extension is the number, which fixes every other field.
            const int i = file.getFileNameWithoutExtension().getIntValue();
            Service::BrowserMetadata metadata;
            metadata.name = nameFor (i);
            metadata.author = "Artist " + juce::String (i % 40);
            metadata.description = "A preset for the benchmark";
            metadata.tags = vocabulary[i % 30] + ", " + vocabulary[(i / 3) % 30];
            // Creation times rise with i, so the Newest sort orders items by their number.
            metadata.createdAtMs = 1700000000000LL + i;
            return metadata;
        },
        "Full Patch", "Transfer Function");
    // Lists the items once; the loop times only the query over them.
    source.reload();

    Service::BrowserQuery query;
    query.text = "warm";
    query.tags = { "tube" };
    query.sortMode = Service::BrowserSortMode::Newest;
    size_t found = 0;
    for (auto _ : state)
    {
        auto result = source.query (query);
        // Only the last iteration's match count is kept for the counter.
        found = result.size();
        benchmark::DoNotOptimize (result.data());
    }
    state.counters["items"] = (double) source.getItems().size();
    state.counters["matches"] = (double) found;
}

// Opening the browser: rescan and read every preset of both libraries, half of them factory presets,
// with 100 factory overrides stored.
void BM_LocalReload (benchmark::State& state)
{
    const int count = (int) state.range (0);
    BenchLibrary library;
    for (int i = 0; i < count; ++i)
    {
        // Per group of four: factory curve, user curve, factory patch, user patch.
        const bool factory = i % 2 == 0;
        const bool curve = (i / 2) % 2 == 0;
        const auto folder = curve ? (factory ? library.tfFactory : library.tfUser)
                                  : (factory ? library.fpFactory : library.fpUser);
        const auto file =
            folder.getChildFile (words[i % 5] + "/" + juce::String (i) + (curve ? ".tfunc" : ".kxdpreset"));
        BenchLibrary::write (file, curve ? curvePresetBytes (i) : fullPatchBytes (i));
    }
    for (int i = 0; i < 100; ++i)
    {
        // Steps through the even, factory presets: with 1000 presets the step is 2 * 5 = 10,
        // giving presets 0, 10 … 990. Below 200 presets the step is zero and all 100 overrides
        // name preset 0.
        const int preset = i * 2 * ((count / 2) / 100);
        // The same rule as the writing loop, so each key points at a file that exists: preset 10
        // has 10 / 2 = 5, odd, so it is a full patch.
        const bool curve = (preset / 2) % 2 == 0;
        // A library-relative path: folder, subfolder word, number and extension.
        const auto key = (curve ? juce::String ("Transfer Functions/") : juce::String ("Karvex Distortion/"))
                         + words[preset % 5] + "/" + juce::String (preset)
                         + (curve ? ".tfunc" : ".kxdpreset");
        // The first field is true for every tenth override.
        Service::FactoryOverrides::set (key, { i % 10 == 0, "Renamed " + juce::String (i), {}, "Tube" });
    }

    // Uses the real metadata reader, so each reload parses every written file.
    Service::LocalBrowserSource source (library.fullPatches.get(), library.transferFunctions.get(),
                                        Service::readPresetBrowserMetadata, "Full Patch",
                                        "Transfer Function");
    for (auto _ : state)
    {
        source.reload();
        benchmark::DoNotOptimize (source.getItems().data());
    }
    state.counters["items"] = (double) source.getItems().size();
}
// The tag filter's sections, built again on every browser refresh while its dropdown is open: the
// tag counts over the items matching the query's text, then the grouping. Half the items are full
// patches (their lane layouts add system tags); two of the query's tags are ticked.
void BM_FilterSections (benchmark::State& state)
{
    const int count = (int) state.range (0);
    BenchLibrary library;
    // The full-patch vocabulary; the lambda's first tag index runs up to 40, so it takes in more
    // of this vocabulary than the query benchmark does.
    const auto vocabulary = Service::getPresetTagVocabulary (Service::PresetType::FullPatch);
    for (int i = 0; i < count; ++i)
    {
        // User folders only: even numbers are curves, odd numbers full patches.
        const bool curve = i % 2 == 0;
        const auto& folder = curve ? library.tfUser : library.fpUser;
        folder.getChildFile (words[i % 5] + "/" + juce::String (i) + (curve ? ".tfunc" : ".kxdpreset"))
            .create();
    }
    Service::LocalBrowserSource source (
        library.fullPatches.get(), library.transferFunctions.get(),
        [&vocabulary] (const juce::File& file)
        {
            const int i = file.getFileNameWithoutExtension().getIntValue();
            Service::BrowserMetadata metadata;
            metadata.name = nameFor (i);
            metadata.author = "Artist " + juce::String (i % 40);
            metadata.tags =
                vocabulary[i % 41] + ", " + vocabulary[(i / 3) % 30] + ", " + vocabulary[(i / 7) % 30];
            // Lane count and mixer mode are set only here, so full patches can add their layout
            // tags to the sections.
            metadata.numLanes = 1 + i % 4;
            metadata.mixerMode = i % 3;
            return metadata;
        },
        "Full Patch", "Transfer Function");
    source.reload();
    // Built over the reloaded source; the filter sections read its query and items.
    Service::PresetBrowserController controller (&source, library.fullPatches.get(),
                                                 library.transferFunctions.get(), 0);
    // Two ticked tags, as the dropdown would show them.
    controller.query.tags = { "Tube", "Grit" };

    size_t tags = 0;
    for (auto _ : state)
    {
        auto sections = Gui::buildFilterSections (controller);
        // Reset each iteration, so the counter holds one build's total across all sections.
        tags = 0;
        for (const auto& section : sections)
            tags += (size_t) section.tags.size();
        benchmark::DoNotOptimize (sections.data());
    }
    state.counters["items"] = (double) source.getItems().size();
    state.counters["tags"] = (double) tags;
}
} // namespace

// Each argument is the preset count read by state.range (0).
BENCHMARK (BM_LocalQuery)->Arg (5000)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_FilterSections)->Arg (5000)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_LocalReload)->Arg (1000)->Unit (benchmark::kMillisecond);
