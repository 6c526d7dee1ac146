/*
 * Exercises the preset browser controller's online mode against a fake community service reached
 * over real HTTP. The fixture builds a client, a catalogue store and a browser source, wires the
 * store's catalogue-change callback to refresh the controller only while it is online, and points
 * the controller at all three. Each test drives the controller through mode switches, searches,
 * uploads, downloads or previews, then turns the message loop with pumpUntil until the
 * asynchronous replies land. Assertions read the callbacks fired, the metadata stamped into files
 * and the requests the fake service recorded. The last test destroys the consumers while replies
 * are pending and queues sentinel calls behind them to know every earlier reply has been
 * delivered.
 */
#include "services/community/CommunityBrowserSource.h"
#include "services/community/CommunityCatalogStore.h"
#include "services/community/JuceHttpTransport.h"
#include "services/community/ZarvelCommunityClient.h"
#include "services/presets/PresetFileMetadata.h"
#include "services/presets/TransferFunctionPresetFormat.h"
#include "support/FakeClock.h"
#include "support/FakeCommunityFixture.h"
#include "support/PresetBrowserFixture.h"
#include "support/UploadPayloadPreset.h"

#include <gtest/gtest.h>

using namespace Service;
using Events = std::vector<juce::String>;
using test_support::pumpUntil;

namespace
{
// Two catalogue entries on the fake service; the owner's wiring as the editor does it: every
// catalogue change refreshes an online browser.
struct OnlineBrowser : test_support::FakeCommunityTest, test_support::PresetBrowserFixture
{
    // The store reads time from this clock instead of the wall clock, so a test crosses the
    // store's sync throttle with advance rather than by waiting.
    test_support::FakeClock clock { 1.7e12 };
    std::unique_ptr<ZarvelCommunityClient> client;
    std::unique_ptr<CommunityCatalogStore> store;
    std::unique_ptr<CommunityBrowserSource> communitySource;

    void SetUp() override
    {
        FakeCommunityTest::SetUp();
        // One user, whose tokens tests later hand to setSession, and two presets whose download
        // counts (50 and 5) put "Fuzz" before "Warm Tape Online" under the most-downloaded sort.
        service->seed (
            R"({"users": [{"handle": "ada", "refreshToken": "r1", "accessToken": "a1"}], "presets": [
            {"slug": "warm-tape", "title": "Warm Tape Online", "type": "curve", "downloadCount": 5,
             "createdAt": "2024-05-01T10:00:00Z", "updatedAt": "2024-05-01T10:00:00Z"},
            {"slug": "fuzz", "title": "Fuzz", "type": "preset", "downloadCount": 50,
             "createdAt": "2024-05-02T10:00:00Z", "updatedAt": "2024-05-02T10:00:00Z"}]})");
        // Members are destroyed in reverse order of declaration, so the source goes before the
        // store and the store before the client that both hold raw pointers into.
        client = std::make_unique<ZarvelCommunityClient> (std::make_unique<JuceHttpTransport>());
        store = std::make_unique<CommunityCatalogStore> (client.get(), clock);
        communitySource = std::make_unique<CommunityBrowserSource> (store.get());
        // Catalogue changes refresh only an online browser; in local mode they leave the local
        // rows alone.
        store->onCatalogChanged = [this]
        {
            if (controller.onlineMode)
                controller.refreshOnlineResults();
        };
        controller.client = client.get();
        controller.communitySource = communitySource.get();
        controller.catalogStore = store.get();
    }

    // Loads the local library first so that switching back to local mode has rows to show. Then it
    // waits up to 60 s for both catalogue rows and for the sync to finish, and drops the events
    // all of this produced.
    void goOnline()
    {
        controller.reloadLocalLibrary();
        controller.setOnlineMode (true);
        ASSERT_TRUE (
            pumpUntil ([this] { return controller.results.size() == 2 && !store->syncInFlight; }, 60000));
        events.clear();
    }

    // Selects the row whose slug matches, asserts it is the selected item, and discards the
    // selection events so each test sees only its own.
    void selectSlug (const juce::String& slug)
    {
        for (size_t i = 0; i < controller.results.size(); ++i)
            if (controller.results[i].slug == slug)
                controller.setSelectedIndex ((int) i);
        ASSERT_EQ (controller.getSelectedItem()->slug, slug);
        events.clear();
    }

    // Counts the requests the fake service recorded whose path begins with the prefix, which lets
    // a test prove a path was or was not hit.
    int requestsTo (const juce::String& pathStart) const
    {
        int count = 0;
        for (const auto& request : service->requests())
            count += request["path"].toString().startsWith (pathStart) ? 1 : 0;
        return count;
    }

    juce::File presetWithPayloadSize (const juce::String& name, size_t size)
    {
        return test_support::presetWithPayloadSize (lib, name, size);
    }
};

// Records each upload callback as one string, "ok <slug>" for success or "<status> <text>" for an
// error, so a single vector comparison shows which callback fired and with what. The callbacks
// capture this, so the object must stay alive until its replies have arrived.
struct UploadOutcome
{
    std::vector<juce::String> calls;

    std::function<void (juce::String)> onSuccess()
    {
        return [this] (juce::String slug) { calls.push_back ("ok " + slug); };
    }
    std::function<void (int, juce::String)> onError()
    {
        return [this] (int status, juce::String text)
        { calls.push_back (juce::String (status) + " " + text); };
    }
};
} // namespace

// A user switches to the community catalogue, picks a preset they downloaded before and switches
// back: the local copy is selected.
TEST_F (OnlineBrowser, SwitchingModesClearsTheRowsAndFollowsTheSlugBack)
{
    // A local file stamped with the catalogue slug "warm-tape" stands for an earlier download of
    // that entry.
    const auto copy = curve (lib.transferFunctionUser, "My Copy.tfunc");
    ASSERT_TRUE (stampPresetRemoteMetadata (copy, "warm-tape", {}, {}, {}, {}));
    // A second local file, so that the local list returned to at the end has two rows.
    curve (lib.transferFunctionUser, "Another.tfunc");
    controller.reloadLocalLibrary();
    // A folder filter is set here so the test can check that entering online mode clears it.
    controller.setFolderFilter (1, "User");
    events.clear();

    // Entering online mode clears the rows at once and emits "results" and "selection" before any
    // reply has come back. The sort switches to most downloaded.
    controller.setOnlineMode (true);
    EXPECT_EQ (takeEvents(), (Events { "results", "selection" }));
    EXPECT_TRUE (controller.results.empty());
    EXPECT_EQ (controller.query.sortMode, BrowserSortMode::MostDownloaded);
    EXPECT_EQ (controller.query.folder, "");
    EXPECT_TRUE (store->syncInFlight.load()) << "entering online mode asks for a sync";

    // The rows appear only after the sync started by the mode switch has answered.
    ASSERT_TRUE (pumpUntil ([this] { return controller.results.size() == 2; }, 60000));
    EXPECT_EQ (rowNames(), juce::StringArray ("Fuzz", "Warm Tape Online"));
    EXPECT_FALSE (controller.onlineLoading);
    selectSlug ("warm-tape");

    // Switching back restores the A–Z sort. The test expects the selection to move to the local
    // file stamped with the online row's slug, "My Copy", not to stay on a row index.
    controller.setOnlineMode (false);
    EXPECT_EQ (controller.query.sortMode, BrowserSortMode::AZ);
    EXPECT_EQ (rowNames(), juce::StringArray ("Another", "My Copy"));
    ASSERT_NE (controller.getSelectedItem(), nullptr);
    EXPECT_EQ (controller.getSelectedItem()->file, copy);
    EXPECT_EQ (takeEvents(), (Events { "loaded", "results", "selection" }));
}

// A query the cache cannot answer asks the service; an empty catalogue asks for a sync, which the
// store refuses within 30 s of the last one.
TEST_F (OnlineBrowser, EmptyResultsAskForAFallbackOrASync)
{
    goOnline();
    // No cached entry matches this text, so the store asks the service. It records the request
    // under the key "<text>|".
    controller.setSearchText ("nothing like it");
    ASSERT_TRUE (pumpUntil ([this] { return !controller.onlineLoading; }));
    EXPECT_TRUE (controller.results.empty());
    EXPECT_EQ (store->lastFallbackRequestMs.count ("nothing like it|"), 1u);

    // Emptying the cached items makes an empty query find nothing. That asks for a sync, which the
    // store refuses because goOnline's sync has just ended.
    store->items.clear();
    controller.setSearchText ({});
    ASSERT_TRUE (pumpUntil ([this] { return !controller.onlineLoading; }));
    EXPECT_FALSE (store->syncInFlight.load()) << "the last sync was a moment ago";

    // Moving the clock 30000 ms forward puts the last sync outside the throttle window, so the
    // same refresh now starts a sync.
    clock.advance (30000);
    controller.refreshOnlineResults();
    ASSERT_TRUE (pumpUntil ([this] { return !controller.onlineLoading; }));
    EXPECT_TRUE (store->syncInFlight.load());
    // Waits for that sync to end so no request is still running when the fixture is torn down.
    ASSERT_TRUE (pumpUntil ([this] { return !store->syncInFlight; }, 60000));
}

// Uploads at and past the size limit, a reply without a slug, a payload that cannot be read and
// rows that cannot be uploaded at all.
TEST_F (OnlineBrowser, UploadChecksThePayloadAndStampsTheSlug)
{
    // A session built from the seeded user's tokens.
    client->setSession ("a1", "r1", 3600);
    // A payload of exactly maxUploadBytes is accepted; one byte more is refused before any request
    // is made, with status 413.
    const auto fits = presetWithPayloadSize ("Fits.tfunc", PresetBrowserController::maxUploadBytes);
    const auto tooBig = presetWithPayloadSize ("Too Big.tfunc", PresetBrowserController::maxUploadBytes + 1);
    // Three bytes that do not make a readable preset.
    const auto damaged = lib.put (lib.transferFunctionUser, "Damaged.tfunc", juce::MemoryBlock ("\x05no", 3));
    // A preset in the factory folder, which the controller refuses to upload without calling
    // either callback.
    const auto factory = curve (lib.transferFunctionFactory, "Factory.tfunc", "Factory");

    // The tags are set here so the test can check that stamping the returned slug into the file
    // keeps them.
    ASSERT_TRUE (rewritePresetFileMetadata (fits, { "Fits", "", "Warm, Bass", "Me", 0, {}, -1, -1 }));
    openAndSelect (fits);
    UploadOutcome fitting;
    ASSERT_TRUE (controller.uploadSelected (fitting.onSuccess(), fitting.onError()));
    ASSERT_TRUE (pumpUntil ([&] { return !fitting.calls.empty(); }, 60000));
    ASSERT_EQ (fitting.calls.size(), 1u);
    // The fake service answers a successful upload with a slug that begins "up-".
    EXPECT_TRUE (fitting.calls[0].startsWith ("ok up-")) << fitting.calls[0];
    const auto stamped = readTransferFunctionBrowserMetadata (fits);
    // The slug written into the file is the same one passed to the success callback.
    EXPECT_EQ ("ok " + stamped.remoteSlug, fitting.calls[0]);
    EXPECT_EQ (stamped.tags, "Warm, Bass");

    struct Row
    {
        juce::File file;
        juce::String outcome; // empty: neither callback
    };
    // Each refusal returns false synchronously. The oversized file gets 413, the unreadable one
    // gets status 0 with a text, and the factory preset gets no callback at all.
    const Row refusals[] = {
        { tooBig, "413 Preset is too large to share" },
        { damaged, "0 Could not read preset file for upload" },
        { factory, {} },
    };
    for (const auto& row : refusals)
    {
        SCOPED_TRACE (row.file.getFileName());
        openAndSelect (row.file);
        UploadOutcome outcome;
        EXPECT_FALSE (controller.uploadSelected (outcome.onSuccess(), outcome.onError()));
        EXPECT_EQ (outcome.calls, row.outcome.isEmpty() ? Events {} : Events { row.outcome });
    }
    // Only the first upload reached the service; every refusal was decided locally.
    EXPECT_EQ (requestsTo ("/api/upload"), 1);

    // Selecting a file and then deleting it makes the upload return false. With nothing selected
    // it also returns false, and neither case calls back.
    openAndSelect (fits);
    ASSERT_TRUE (fits.deleteFile());
    UploadOutcome gone;
    EXPECT_FALSE (controller.uploadSelected (gone.onSuccess(), gone.onError()));
    controller.setSelectedIndex (-1);
    EXPECT_FALSE (controller.uploadSelected (gone.onSuccess(), gone.onError()));
    EXPECT_TRUE (gone.calls.empty());

    // A 201 reply with an empty body carries no slug, so the client reports "201 Upload failed"
    // and the file stays unstamped.
    service->script (R"({"method": "POST", "path": "/api/upload", "status": 201, "body": {}})");
    const auto small = curve (lib.transferFunctionUser, "Small.tfunc");
    openAndSelect (small);
    UploadOutcome noSlug;
    ASSERT_TRUE (controller.uploadSelected (noSlug.onSuccess(), noSlug.onError()));
    ASSERT_TRUE (pumpUntil ([&] { return !noSlug.calls.empty(); }, 60000));
    EXPECT_EQ (noSlug.calls, Events { "201 Upload failed" });
    EXPECT_EQ (readTransferFunctionBrowserMetadata (small).remoteSlug, "");
}

TEST_F (OnlineBrowser, DownloadUsesALocalCopyOrSavesIntoTheFolder)
{
    // The local copy stamped "warm-tape" lets that row's download be answered from disk.
    const auto copy = curve (lib.transferFunctionUser, "My Copy.tfunc");
    ASSERT_TRUE (stampPresetRemoteMetadata (copy, "warm-tape", {}, {}, {}, {}));
    // The reply's Content-Disposition header carries the file name the download is saved under.
    service->script (R"({"method": "GET", "path": "/api/download/fuzz", "status": 200, "body": "patch bytes",
                         "headers": {"Content-Disposition": "attachment; filename=\"Fuzz.kxdpreset\""}})");
    goOnline();
    const auto downloads = lib.fullPatchUser.getChildFile ("Downloads");

    std::vector<juce::String> calls;
    const auto onDone = [&calls] (juce::File file) { calls.push_back ("done " + file.getFullPathName()); };
    const auto onError = [&calls] (juce::String text) { calls.push_back ("error " + text); };

    // For a row with a local copy, the done callback runs before downloadSelected returns, and no
    // download request is sent.
    selectSlug ("warm-tape");
    ASSERT_TRUE (controller.downloadSelected (downloads, onDone, onError));
    EXPECT_EQ (calls, Events { "done " + copy.getFullPathName() }) << "answered before returning";
    EXPECT_EQ (requestsTo ("/api/download/"), 0);

    calls.clear();
    // A row without a local copy is fetched. The body is saved under the header's file name in the
    // folder passed in.
    selectSlug ("fuzz");
    ASSERT_TRUE (controller.downloadSelected (downloads, onDone, onError));
    ASSERT_TRUE (pumpUntil ([&] { return !calls.empty(); }, 60000));
    const auto saved = downloads.getChildFile ("Fuzz.kxdpreset");
    EXPECT_EQ (calls, Events { "done " + saved.getFullPathName() });
    EXPECT_EQ (saved.loadFileAsString(), "patch bytes");

    // In local mode the selected row is a local file, so downloadSelected returns false.
    controller.setOnlineMode (false);
    controller.setSelectedIndex (controller.indexOfFile (copy));
    EXPECT_FALSE (controller.downloadSelected (downloads, onDone, onError)) << "a local row";
}

// Stepping through online rows previews each; only the newest reply is used.
TEST_F (OnlineBrowser, OnlyTheNewestPreviewArrives)
{
    // One scripted download reply per slug, each body naming its slug so the test can tell the
    // replies apart.
    for (const char* slug : { "warm-tape", "fuzz" })
        service->script (juce::String (R"({"method": "GET", "path": "/api/download/)") + slug
                         + R"(", "status": 200, "body": "bytes of )" + slug + R"("})");
    goOnline();

    std::vector<juce::String> calls;
    // Records each preview delivery as "<slug>: <bytes>".
    controller.onPreviewData = [&calls] (const juce::MemoryBlock& data, const BrowserItem& item)
    { calls.push_back (item.slug + ": " + data.toString()); };
    const auto onError = [&calls] (juce::String text) { calls.push_back ("error " + text); };

    selectSlug ("warm-tape");
    // Each previewSelected call increases previewGeneration. Only a reply tagged with the current
    // generation is passed on, so the first preview produces neither data nor its done callback.
    ASSERT_TRUE (controller.previewSelected ([&calls] { calls.push_back ("first done"); }, onError));
    selectSlug ("fuzz");
    ASSERT_TRUE (controller.previewSelected ([&calls] { calls.push_back ("second done"); }, onError));
    EXPECT_EQ (controller.previewGeneration, 2);

    // The client answers in call order, so the first reply has been handled once the second is in.
    ASSERT_TRUE (pumpUntil ([&] { return !calls.empty(); }, 60000));
    EXPECT_EQ (calls, (Events { "fuzz: bytes of fuzz", "second done" }));
}

// The editor closes while replies are on their way: none reaches the destroyed controller or
// source, and an upload that went through still marks the file as published.
TEST_F (OnlineBrowser, RepliesAfterTheBrowserIsGoneAreDropped)
{
    client->setSession ("a1", "r1", 3600);
    const auto mine = curve (lib.transferFunctionUser, "Mine.tfunc");
    goOnline();
    std::vector<juce::String> calls;
    {
        // A second controller in an inner scope shares the fixture's client and source, so it can
        // be destroyed while its requests are still pending.
        PresetBrowserController closing (&source, lib.fullPatches.get(), lib.transferFunctions.get(), 0);
        closing.client = client.get();
        closing.communitySource = communitySource.get();
        closing.onPreviewData = [&calls] (const juce::MemoryBlock&, const BrowserItem&)
        { calls.push_back ("data"); };
        closing.onResultsChanged = [&calls] { calls.push_back ("results"); };
        closing.reloadLocalLibrary();
        closing.setSelectedIndex (closing.indexOfFile (mine));
        // An upload, a preview of the first online row and an online refresh are all left in
        // flight when the scope ends.
        ASSERT_TRUE (closing.uploadSelected ([&calls] (juce::String) { calls.push_back ("uploaded"); },
                                             [&calls] (int, juce::String)
                                             { calls.push_back ("upload error"); }));
        closing.results = controller.results;
        closing.setSelectedIndex (0);
        ASSERT_TRUE (closing.previewSelected ([&calls] { calls.push_back ("preview"); },
                                              [&calls] (juce::String)
                                              { calls.push_back ("preview error"); }));
        closing.onlineMode = true;
        closing.refreshOnlineResults();
        // Clearing here means anything recorded from now on came from a reply delivered after the
        // controller was gone.
        calls.clear();
    }
    // The source and store go too, so a late reply meant for them would also touch freed objects.
    communitySource.reset();
    store.reset();

    // Transfers and other calls have a queue each: a call behind each one marks the end of both.
    test_support::Deliveries<CommunityListResult> sentinel;
    test_support::Deliveries<CommunityFetchResult> transferSentinel;
    client->listPresets ({}, sentinel.completion());
    client->fetchPresetBytes ("sentinel", transferSentinel.completion());
    ASSERT_TRUE (sentinel.waitForCount (1, 60000));
    ASSERT_TRUE (transferSentinel.waitForCount (1, 60000));
    // On failure, the message lists the late calls joined by commas.
    EXPECT_TRUE (calls.empty()) << juce::StringArray (calls.data(), (int) calls.size()).joinIntoString (", ");
    // The upload still completed and stamped the file, even though the controller that asked for
    // it no longer exists.
    EXPECT_TRUE (readTransferFunctionBrowserMetadata (mine).remoteSlug.startsWith ("up-"));
}
