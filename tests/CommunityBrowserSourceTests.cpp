/*
 * Tests that CommunityBrowserSource answers a fetch by filtering and sorting the items already
 * held in a CommunityCatalogStore, and hands the list over later through the message loop rather
 * than inside fetch. The fixture points the app folders at a temporary home and fills the store
 * with three items. Each test then pumps messages until a delivery arrives. The later tests check
 * that a list is dropped when a newer fetch supersedes it, when the source's generation is bumped,
 * or when its source is destroyed before delivery.
 */
#include "services/AppFolders.h"
#include "services/community/CommunityBrowserSource.h"
#include "services/community/CommunityCatalogStore.h"
#include "support/BrowserRows.h"
#include "support/MessagePump.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>

using test_support::slugsOf;

using namespace Service;
using test_support::pumpUntil;

namespace
{
// buildSearchText runs last so the search text covers the name and tags set above.
BrowserItem onlineItem (const juce::String& slug, const juce::String& name, int downloads,
                        juce::StringArray tags)
{
    BrowserItem item;
    item.type = PresetType::TransferFunction;
    item.slug = slug;
    item.name = name;
    item.tags = std::move (tags);
    item.downloadCount = downloads;
    item.isRemote = true;
    item.buildSearchText();
    return item;
}

struct SourceFixture : ::testing::Test
{
    test_support::TempFolder home { "kxd-source" };
    // Redirects the config and shared folders into the temporary home, so the store never reads a
    // real cache.
    AppFolders::ScopedRoots roots { { home.file ("config"), home.file ("shared") } };
    CommunityCatalogStore store { nullptr };

    SourceFixture()
    {
        // Downloads of 5, 50 and 500 give a clear MostDownloaded order, and "Bass" against "bass"
        // tests tag matching across case.
        store.items = { onlineItem ("a", "Warm Tape", 5, { "Bass" }), onlineItem ("b", "Cold Fuzz", 50, {}),
                        onlineItem ("c", "warm lead", 500, { "bass", "Lead" }) };
    }
};

// Collects one fetch's list; errors must never come.
struct Delivery
{
    std::optional<std::vector<BrowserItem>> list;
    bool errored = false;

    std::function<void (std::vector<BrowserItem>)> onResults()
    {
        // Captures this, so each Delivery stays on the stack until pumping has finished.
        return [this] (std::vector<BrowserItem> items) { list = std::move (items); };
    }
    std::function<void (juce::String)> onError()
    {
        return [this] (juce::String) { errored = true; };
    }
};
} // namespace

TEST_F (SourceFixture, FiltersAndSortsTheCacheAndDeliversLater)
{
    CommunityBrowserSource source (&store);
    struct Row
    {
        juce::String text;
        juce::StringArray tags;
        BrowserSortMode sort;
        juce::StringArray expected;
    };
    // With "warm", a and c match, and by downloads c (500) comes before a (5); A-Z puts "warm
    // lead" before "Warm Tape", so the order ignores case.
    const Row rows[] = {
        { "warm", {}, BrowserSortMode::MostDownloaded, { "c", "a" } },
        { "  \t ", { "BASS" }, BrowserSortMode::AZ, { "c", "a" } }, // blanks only: no words
        { "", {}, BrowserSortMode::AZ, { "b", "c", "a" } },
        { "nothing", {}, BrowserSortMode::AZ, {} },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.text);
        BrowserQuery query;
        query.text = row.text;
        query.tags = row.tags;
        query.sortMode = row.sort;
        Delivery delivery;
        source.fetch (query, delivery.onResults(), delivery.onError());
        EXPECT_FALSE (delivery.list.has_value()) << "delivered inside fetch";
        ASSERT_TRUE (pumpUntil ([&] { return delivery.list.has_value(); }));
        EXPECT_EQ (slugsOf (*delivery.list), row.expected);
        EXPECT_FALSE (delivery.errored);
    }
}

TEST_F (SourceFixture, SupersededListsAreDropped)
{
    CommunityBrowserSource source (&store);
    Delivery first, second, bumped, last;
    source.fetch ({}, first.onResults(), first.onError());
    // The second fetch supersedes the first before any message runs, so only the second list
    // arrives.
    source.fetch ({}, second.onResults(), second.onError());
    ASSERT_TRUE (pumpUntil ([&] { return second.list.has_value(); }));

    source.fetch ({}, bumped.onResults(), bumped.onError());
    // Bumping the generation drops bumped, which was queued under the old generation.
    ++source.generation; // as a controller leaving online mode does
    source.fetch ({}, last.onResults(), last.onError());
    ASSERT_TRUE (pumpUntil ([&] { return last.list.has_value(); }));

    EXPECT_FALSE (first.list.has_value());
    EXPECT_FALSE (bumped.list.has_value());
    // An empty query matches all three cached items.
    EXPECT_EQ (second.list->size(), 3u);
}

TEST_F (SourceFixture, ListsQueuedWhenTheSourceIsDestroyedAreDropped)
{
    Delivery dropped, sentinel;
    {
        CommunityBrowserSource source (&store);
        source.fetch ({}, dropped.onResults(), dropped.onError());
    }
    // Deliveries run in the order posted: once a later one is in, the earlier one has run.
    CommunityBrowserSource other (&store);
    other.fetch ({}, sentinel.onResults(), sentinel.onError());
    ASSERT_TRUE (pumpUntil ([&] { return sentinel.list.has_value(); }));
    EXPECT_FALSE (dropped.list.has_value());
}
