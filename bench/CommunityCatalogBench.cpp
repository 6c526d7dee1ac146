#include "services/AppFolders.h"
#include "services/community/CommunityCatalogStore.h"

#include <benchmark/benchmark.h>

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
