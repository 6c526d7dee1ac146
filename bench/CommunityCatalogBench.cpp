#include "services/AppFolders.h"
#include "services/community/CommunityBrowserSource.h"
#include "services/community/CommunityCatalogStore.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace
{
// A catalogue as a cold sync leaves it: `count` items with every field filled in.
std::vector<Service::BrowserItem> catalogueItems (int count)
{
    std::vector<Service::BrowserItem> items;
    items.reserve ((size_t) count);
    for (int i = 0; i < count; ++i)
    {
        Service::BrowserItem item;
        item.type = i % 2 == 0 ? Service::PresetType::TransferFunction : Service::PresetType::FullPatch;
        item.slug = "warm-tape-" + juce::String (i);
        item.name = "Warm Tape " + juce::String (i);
        item.author = "producer" + juce::String (i % 97);
        item.description = "A soft tape knee with a little extra on the low end, number " + juce::String (i);
        item.tags = { "Lo-Fi", "Bass", "Tape" };
        item.createdAtMs = 1714558830000 + i * 1000;
        item.isRemote = true;
        item.fileSize = 65536 + i;
        item.downloadCount = i * 7;
        item.updatedAt = "2024-05-02T11:22:33Z";
        item.buildSearchText();
        items.push_back (std::move (item));
    }
    return items;
}

struct BenchFolder
{
    juce::File root { juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("kxd-bench-catalog-" + juce::Uuid().toString()) };
    Service::AppFolders::ScopedRoots roots { { root.getChildFile ("config"), root.getChildFile ("shared") } };
    ~BenchFolder() { root.deleteRecursively(); }
};

// Every sync reply ends with a save of the whole catalogue, on the message thread.
void BM_CatalogSave (benchmark::State& state)
{
    BenchFolder folder;
    Service::CommunityCatalogStore store (nullptr);
    store.items = catalogueItems ((int) state.range (0));
    store.lastSyncIso = "2024-05-02T11:22:33Z";
    for (auto _ : state)
        store.save();
    state.SetItemsProcessed (state.iterations() * state.range (0));
}
BENCHMARK (BM_CatalogSave)->Arg (20000)->Unit (benchmark::kMillisecond);

// The editor reads the catalogue when it opens, on the message thread.
void BM_CatalogLoad (benchmark::State& state)
{
    BenchFolder folder;
    {
        Service::CommunityCatalogStore writer (nullptr);
        writer.items = catalogueItems ((int) state.range (0));
        writer.lastSyncIso = "2024-05-02T11:22:33Z";
        writer.save();
    }
    for (auto _ : state)
    {
        Service::CommunityCatalogStore store (nullptr);
        if (store.items.size() != (size_t) state.range (0))
            state.SkipWithError ("the catalogue did not load");
        benchmark::DoNotOptimize (store.items.data());
    }
    state.SetItemsProcessed (state.iterations() * state.range (0));
}
BENCHMARK (BM_CatalogLoad)->Arg (20000)->Unit (benchmark::kMillisecond);
} // namespace

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
// Every keystroke in the online browser filters and sorts the whole cache; goal at most 20 ms for
// 20000 items. A text that every item matches, sorted by downloads, is the worst case.
void BM_CommunityFetch (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    BenchFolder folder;
    Service::CommunityCatalogStore store (nullptr);
    store.items = catalogueItems ((int) state.range (0));
    Service::CommunityBrowserSource source (&store);
    Service::BrowserQuery query;
    query.text = "tape";
    query.sortMode = Service::BrowserSortMode::MostDownloaded;

    size_t delivered = 0;
    for (auto _ : state)
    {
        bool arrived = false;
        source.fetch (
            query,
            [&] (std::vector<Service::BrowserItem> items)
            {
                delivered = items.size();
                arrived = true;
            },
            nullptr);
        while (!arrived)
            juce::dispatchNextMessageOnSystemQueue (true);
    }
    if (delivered != (size_t) state.range (0))
        state.SkipWithError ("the query should match every item");
}
BENCHMARK (BM_CommunityFetch)->Arg (20000)->Unit (benchmark::kMillisecond);

// A delta sync merges its entries into the cache by slug; goal at most 20 ms for 1000 entries into
// 20000 items (the save, measured above, left out).
void BM_ApplyDelta (benchmark::State& state)
{
    BenchFolder folder;
    Service::CommunityCatalogStore store (nullptr);
    const auto cached = catalogueItems (20000);

    std::vector<Service::CommunityPreset> entries;
    for (int i = 0; i < (int) state.range (0); ++i)
    {
        Service::CommunityPreset entry;
        // Spread over the cache: two of three replace an item, every tenth removes one, the rest are new.
        entry.slug = "warm-tape-" + juce::String (i % 3 == 2 ? 20000 + i : i * 19);
        entry.title = "Warm Tape " + juce::String (i) + " (edited)";
        entry.type = i % 2 == 0 ? "curve" : "preset";
        entry.tags = { "Lo-Fi", "Bass" };
        entry.createdAt = "2024-05-02T11:22:33Z";
        entry.updatedAt = "2024-06-01T00:00:" + juce::String (i % 60).paddedLeft ('0', 2) + "Z";
        entry.status = i % 10 == 0 ? "deleted" : "active";
        entries.push_back (std::move (entry));
    }

    for (auto _ : state)
    {
        state.PauseTiming();
        store.items = cached;
        state.ResumeTiming();
        benchmark::DoNotOptimize (store.mergeDelta (entries));
    }
}
BENCHMARK (BM_ApplyDelta)->Arg (1000)->Unit (benchmark::kMillisecond);
} // namespace
