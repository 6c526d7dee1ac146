#include "services/AppFolders.h"
#include "services/community/CommunityCatalogStore.h"
#include "services/community/JuceHttpTransport.h"
#include "services/community/ZarvelCommunityClient.h"
#include "support/BrowserRows.h"
#include "support/FakeClock.h"
#include "support/FakeCommunityFixture.h"

#include <gtest/gtest.h>

using test_support::slugsOf;

using Service::AppFolders;
using Service::BrowserItem;
using Service::CommunityCatalogStore;
using Service::CommunityListResult;
using Service::PresetType;
using Service::ZarvelCommunityClient;
using SyncReason = Service::CommunityCatalogStore::SyncReason;
using SyncState = Service::CommunityCatalogStore::SyncState;
using test_support::pumpUntil;

namespace
{
constexpr double startMs = 1.7e12;
const juce::int64 firstMinute = 1714557600000; // 2024-05-01 10:00 UTC

juce::String isoAtMinute (int minute)
{
    return juce::Time (firstMinute + juce::int64 (minute) * 60000).toISO8601 (true);
}

juce::var entry (const juce::String& slug, int minute, const juce::String& status = "active",
                 const juce::String& type = "curve", juce::StringArray tags = {})
{
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty ("slug", slug);
    object->setProperty ("title", "Title " + slug);
    object->setProperty ("author", "ada");
    object->setProperty ("type", type);
    object->setProperty ("status", status);
    object->setProperty ("downloadCount", minute);
    object->setProperty ("createdAt", isoAtMinute (minute));
    object->setProperty ("updatedAt", isoAtMinute (minute));
    juce::Array<juce::var> tagList;
    for (const auto& tag : tags)
        tagList.add (tag);
    object->setProperty ("tags", tagList);
    return juce::var (object.release());
}

BrowserItem cachedItem (const juce::String& slug)
{
    BrowserItem item;
    item.type = PresetType::TransferFunction;
    item.slug = slug;
    item.name = "Cached " + slug;
    item.isRemote = true;
    item.updatedAt = isoAtMinute (0);
    item.buildSearchText();
    return item;
}

class CatalogSync : public test_support::FakeCommunityTest
{
protected:
    test_support::TempFolder home { "kxd-sync" };
    AppFolders::ScopedRoots roots { { home.file ("config"), home.file ("shared") } };
    test_support::FakeClock clock { startMs };
    std::unique_ptr<ZarvelCommunityClient> client;

    void SetUp() override
    {
        FakeCommunityTest::SetUp();
        client = std::make_unique<ZarvelCommunityClient> (std::make_unique<Service::JuceHttpTransport>());
    }

    std::unique_ptr<CommunityCatalogStore> makeStore()
    {
        return std::make_unique<CommunityCatalogStore> (client.get(), clock);
    }

    // A store that synced before: two cached items and the cursor at minute 10.
    std::unique_ptr<CommunityCatalogStore> makeSyncedStore()
    {
        auto store = makeStore();
        store->items = { cachedItem ("keep"), cachedItem ("gone") };
        store->lastSyncIso = isoAtMinute (10);
        store->lastSyncMs = (juce::int64) startMs - 3600000;
        store->lastPopularSyncMs = (juce::int64) startMs - 1000;
        return store;
    }

    void seed (const juce::Array<juce::var>& presets)
    {
        auto object = std::make_unique<juce::DynamicObject>();
        object->setProperty ("presets", presets);
        service->seed (juce::JSON::toString (juce::var (object.release()), true));
    }

    static bool finish (CommunityCatalogStore& store)
    {
        return pumpUntil ([&store] { return !store.syncInFlight; }, 60000);
    }

    juce::StringArray recordedQueries() const
    {
        juce::StringArray queries;
        for (const auto& request : service->requests())
            queries.add (request["query"].toString());
        return queries;
    }
};
} // namespace

// Each reason against the time since the last completed sync, and a running sync refusing all.
TEST_F (CatalogSync, ReasonsKeepTheirMinimumIntervals)
{
    struct Row
    {
        SyncReason reason;
        juce::int64 elapsedMs; // since the last completed sync; -1 for none yet (lastSyncMs 0)
        bool starts;
    };
    const Row rows[] = {
        { SyncReason::QueryChanged, 299999, false }, { SyncReason::QueryChanged, 300000, true },
        { SyncReason::EmptyResults, 29999, false },  { SyncReason::EmptyResults, 30000, true },
        { SyncReason::OnlineOpened, 0, true },       { SyncReason::Forced, 1, true },
        { SyncReason::QueryChanged, -1, true },      { SyncReason::EmptyResults, -1, true },
        { SyncReason::QueryChanged, -5000, true }, // clock set back
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE ("reason " + juce::String ((int) row.reason) + " after " + juce::String (row.elapsedMs));
        auto store = makeSyncedStore();
        store->lastSyncMs = row.elapsedMs == -1 ? 0 : (juce::int64) startMs - row.elapsedMs;
        EXPECT_EQ (store->requestSync (row.reason), row.starts);
        EXPECT_EQ (store->syncInFlight.load(), row.starts);
        if (row.starts)
        {
            for (auto reason : { SyncReason::Forced, SyncReason::OnlineOpened })
                EXPECT_FALSE (store->requestSync (reason)) << "a sync is running";
            ASSERT_TRUE (finish (*store));
            EXPECT_EQ (store->lastSyncMs, (juce::int64) startMs);
        }
    }
}

TEST_F (CatalogSync, PopularListIsRefreshedOnceADay)
{
    struct Row
    {
        juce::int64 age;
        bool refreshed;
    };
    for (const auto [age, refreshed] : { Row { 86399999, false }, Row { 86400000, true } })
    {
        SCOPED_TRACE (juce::String (age));
        service->reset();
        auto store = makeSyncedStore();
        store->lastPopularSyncMs = (juce::int64) startMs - age;
        ASSERT_TRUE (store->requestSync (SyncReason::Forced));
        ASSERT_TRUE (finish (*store));
        EXPECT_EQ (recordedQueries().joinIntoString (" ").contains ("sort=popular"), refreshed);
        EXPECT_EQ (store->lastPopularSyncMs, refreshed ? (juce::int64) startMs : (juce::int64) startMs - age);
        EXPECT_EQ (store->syncState, SyncState::Idle);
    }
}

// The popular 500, then every page of the newest; the cursor is the greatest "updatedAt".
TEST_F (CatalogSync, FirstSyncListsPopularThenAllNewestPages)
{
    juce::Array<juce::var> presets;
    for (int i = 0; i < 2500; ++i)
        presets.add (entry ("n" + juce::String (i), i, "active", i % 2 == 0 ? "curve" : "preset"));
    seed (presets);

    auto store = makeStore();
    std::vector<SyncState> states;
    int catalogChanges = 0;
    store->onSyncStateChanged = [&states] (SyncState state) { states.push_back (state); };
    store->onCatalogChanged = [&catalogChanges] { ++catalogChanges; };

    ASSERT_TRUE (store->requestSync (SyncReason::OnlineOpened));
    ASSERT_TRUE (finish (*store));

    const auto queries = recordedQueries();
    ASSERT_EQ (queries.size(), 4) << queries.joinIntoString ("\n");
    EXPECT_EQ (queries[0], "sort=popular&limit=500&offset=0");
    EXPECT_EQ (queries[1], "sort=newest&limit=1000&offset=0");
    EXPECT_EQ (queries[2], "sort=newest&limit=1000&offset=1000");
    EXPECT_EQ (queries[3], "sort=newest&limit=1000&offset=2000");

    EXPECT_EQ (store->items.size(), 2500u);
    EXPECT_EQ (store->lastSyncIso, isoAtMinute (2499));
    EXPECT_EQ (store->lastSyncMs, (juce::int64) startMs);
    EXPECT_EQ (store->lastPopularSyncMs, (juce::int64) startMs);
    EXPECT_EQ (states, (std::vector<SyncState> { SyncState::Syncing, SyncState::Idle }));
    EXPECT_EQ (catalogChanges, 2); // the popular merge, then the pages

    // The popular list came first: the most downloaded entry is the first item.
    EXPECT_EQ (store->items.front().slug, "n2499");
    EXPECT_EQ (store->items.front().type, PresetType::FullPatch);
    EXPECT_EQ (store->items.front().systemTags, juce::StringArray ("KXD"));

    const CommunityCatalogStore reread (nullptr);
    EXPECT_EQ (reread.items.size(), 2500u);
    EXPECT_EQ (reread.lastSyncIso, isoAtMinute (2499));
}

// Deleted entries remove their items, active ones replace or add theirs (with the tags as sent),
// unknown types are skipped.
TEST_F (CatalogSync, DeltaSyncAppliesChangesSinceTheCursor)
{
    seed ({ entry ("old", 5), entry ("keep", 20, "active", "preset", { "Zorp", "bass" }),
            entry ("gone", 21, "deleted"), entry ("new", 22), entry ("odd", 23, "active", "sample") });
    auto store = makeSyncedStore();
    ASSERT_TRUE (store->requestSync (SyncReason::Forced));
    ASSERT_TRUE (finish (*store));

    EXPECT_EQ (slugsOf (store->items), juce::StringArray ("keep", "new"));
    EXPECT_EQ (store->items[0].name, "Title keep");
    EXPECT_EQ (store->items[0].tags, juce::StringArray ("Zorp", "bass"));
    EXPECT_EQ (store->lastSyncIso, isoAtMinute (23));
    EXPECT_EQ (store->syncState, SyncState::Idle);
    const auto queries = recordedQueries();
    ASSERT_EQ (queries.size(), 1); // the popular list is fresh
    EXPECT_TRUE (queries[0].startsWith ("sort=newest&limit=1000&offset=0&since=")) << queries[0];
}

TEST_F (CatalogSync, EmptyDeltaKeepsTheCursorAndRewritesTheCatalogue)
{
    seed ({ entry ("old", 5) });
    auto store = makeSyncedStore();
    int catalogChanges = 0;
    store->onCatalogChanged = [&catalogChanges] { ++catalogChanges; };
    ASSERT_FALSE (store->getCatalogFile().exists());

    ASSERT_TRUE (store->requestSync (SyncReason::Forced));
    ASSERT_TRUE (finish (*store));

    EXPECT_EQ (store->lastSyncIso, isoAtMinute (10));
    EXPECT_EQ (store->lastSyncMs, (juce::int64) startMs);
    EXPECT_TRUE (store->getCatalogFile().existsAsFile());
    EXPECT_EQ (CommunityCatalogStore (nullptr).lastSyncIso, isoAtMinute (10)); // stored with the items
    EXPECT_EQ (catalogChanges, 1);
    EXPECT_EQ (slugsOf (store->items), juce::StringArray ("keep", "gone"));
}

// More changes than one page, deletions among the oldest (the last page): all of them arrive and
// the cursor moves only once all are applied.
TEST_F (CatalogSync, DeltaFollowsEveryPageSinceTheCursor)
{
    juce::Array<juce::var> presets;
    presets.add (entry ("gone", 11, "deleted"));
    for (int i = 0; i < 2499; ++i)
        presets.add (entry ("d" + juce::String (i), 12 + i));
    seed (presets);

    auto store = makeSyncedStore();
    ASSERT_TRUE (store->requestSync (SyncReason::Forced));
    ASSERT_TRUE (finish (*store));

    EXPECT_EQ (store->items.size(), 2500u); // "keep" and 2499 new ones; "gone" removed
    const auto slugs = slugsOf (store->items);
    EXPECT_TRUE (slugs.contains ("keep"));
    EXPECT_FALSE (slugs.contains ("gone"));
    EXPECT_TRUE (slugs.contains ("d0"));
    EXPECT_EQ (store->lastSyncIso, isoAtMinute (12 + 2498));
    EXPECT_EQ (store->syncState, SyncState::Idle);
}

// A reply that fails or does not parse changes neither the items, the cursor nor the files.
TEST_F (CatalogSync, FailedRepliesLeaveItemsAndCursor)
{
    struct Row
    {
        const char* name;
        const char* script; // empty: the port is closed
        SyncState state;
    };
    const Row rows[] = {
        { "closed port", "", SyncState::Offline },
        { "server error", R"({"status": 500, "body": {"error": "boom"}})", SyncState::Failed },
        { "malformed page", R"({"status": 200, "body": "{\"presets\": [{\"slug\": "})", SyncState::Failed },
        { "second page malformed", "second", SyncState::Failed },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        service->reset();
        const juce::String script (row.script);
        if (script.isEmpty())
            ::setenv ("ZARVEL_BASE_URL", test_support::FakeCommunityService::closedPortUrl().toRawUTF8(), 1);
        else
            ::setenv ("ZARVEL_BASE_URL", service->getBaseUrl().toRawUTF8(), 1);
        client = std::make_unique<ZarvelCommunityClient> (std::make_unique<Service::JuceHttpTransport>());

        if (script == "second")
        {
            juce::Array<juce::var> presets;
            for (int i = 0; i < 1000; ++i)
                presets.add (entry ("p" + juce::String (i), 100 + i));
            seed (presets);
            service->script (
                R"({"method": "GET", "path": "/api/community/presets", "queryContains": "offset=1000",
                                 "status": 200, "body": "not json"})");
        }
        else if (script.isNotEmpty())
        {
            auto parsed = juce::JSON::parse (script);
            parsed.getDynamicObject()->setProperty ("method", "GET");
            parsed.getDynamicObject()->setProperty ("path", "/api/community/presets");
            service->script (juce::JSON::toString (parsed, true));
        }

        auto store = makeSyncedStore();
        const auto itemsBefore = store->items;
        ASSERT_TRUE (store->requestSync (SyncReason::Forced));
        ASSERT_TRUE (finish (*store));
        EXPECT_EQ (store->syncState, row.state);
        EXPECT_EQ (store->items, itemsBefore);
        EXPECT_EQ (store->lastSyncIso, isoAtMinute (10));
        EXPECT_FALSE (store->getCatalogFile().exists());
    }
}

TEST_F (CatalogSync, ColdSyncWithoutPopularListEndsIdleAndAsksForItNextTime)
{
    seed ({ entry ("a", 1) });
    service->script (R"({"method": "GET", "path": "/api/community/presets", "queryContains": "sort=popular",
                         "status": 500, "body": {"error": "boom"}})");
    auto store = makeStore();
    ASSERT_TRUE (store->requestSync (SyncReason::OnlineOpened));
    ASSERT_TRUE (finish (*store));
    EXPECT_EQ (store->syncState, SyncState::Idle);
    EXPECT_EQ (store->lastPopularSyncMs, 0);
    EXPECT_EQ (slugsOf (store->items), juce::StringArray ("a"));

    ASSERT_TRUE (store->requestSync (SyncReason::Forced));
    ASSERT_TRUE (finish (*store));
    EXPECT_EQ (store->lastPopularSyncMs, (juce::int64) startMs);
}

// Each text-and-tags key is sent at most once per 5 s; found entries are merged, nothing removed.
TEST_F (CatalogSync, SearchFallbackIsPacedPerQueryAndMerges)
{
    seed ({ entry ("warm-one", 1, "active", "curve", { "Bass", "Lo-Fi" }), entry ("cold", 2) });
    auto store = makeSyncedStore();
    int catalogChanges = 0;
    store->onCatalogChanged = [&catalogChanges] { ++catalogChanges; };

    EXPECT_FALSE (store->requestSearchFallback ({}, {}));
    EXPECT_TRUE (store->requestSearchFallback ("title warm", { "Bass", "Lo-Fi" }));
    ASSERT_TRUE (pumpUntil ([&] { return catalogChanges == 1; }, 60000));
    EXPECT_EQ (slugsOf (store->items), juce::StringArray ("keep", "gone", "warm-one"));
    EXPECT_EQ (store->lastFallbackRequestMs.count ("title warm|Bass,Lo-Fi"), 1u);

    clock.advance (4999);
    EXPECT_FALSE (store->requestSearchFallback ("title warm", { "Bass", "Lo-Fi" }));
    EXPECT_TRUE (store->requestSearchFallback ("title warm", { "Lo-Fi", "Bass" })) << "another key";
    clock.advance (1);
    EXPECT_TRUE (store->requestSearchFallback ("title warm", { "Bass", "Lo-Fi" }));
    EXPECT_EQ (store->syncState, SyncState::Idle);
    EXPECT_FALSE (store->syncInFlight.load());
}

TEST_F (CatalogSync, SearchFallbackErrorSetsTheStateOnlyOutsideASync)
{
    ::setenv ("ZARVEL_BASE_URL", test_support::FakeCommunityService::closedPortUrl().toRawUTF8(), 1);
    client = std::make_unique<ZarvelCommunityClient> (std::make_unique<Service::JuceHttpTransport>());
    auto store = makeSyncedStore();
    std::vector<SyncState> states;
    store->onSyncStateChanged = [&states] (SyncState state) { states.push_back (state); };

    ASSERT_TRUE (store->requestSearchFallback ("warm", {}));
    ASSERT_TRUE (pumpUntil ([&] { return !states.empty(); }, 60000));
    EXPECT_EQ (states, std::vector<SyncState> { SyncState::Offline });
}

// Replies still queued when the editor closes reach no store.
TEST_F (CatalogSync, RepliesAfterTheStoreIsGoneAreDropped)
{
    seed ({ entry ("a", 1) });
    int catalogChanges = 0;
    {
        auto store = makeStore();
        store->onCatalogChanged = [&catalogChanges] { ++catalogChanges; };
        ASSERT_TRUE (store->requestSync (SyncReason::OnlineOpened));
        EXPECT_TRUE (store->requestSearchFallback ("a", {}));
    }
    // The client answers in call order: once this reply is in, the store's replies were delivered.
    test_support::Deliveries<CommunityListResult> sentinel;
    client->listPresets ({}, sentinel.completion());
    ASSERT_TRUE (sentinel.waitForCount (1));
    EXPECT_EQ (catalogChanges, 0);
}
