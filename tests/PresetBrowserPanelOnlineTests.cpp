/*
 * Drives PresetBrowserPanel over the fixture's full-patch controller with the community stack
 * behind it, all talking to a fake service over HTTP. connect builds the client, store and source,
 * forwards catalogue changes and sync states to the controller, records downloads in downloaded,
 * and opens a fresh panel. Tests act through the tree and list views' callbacks as a user would,
 * wait on the status line, and check the files written and the metadata stamped into them. Offline
 * cases point ZARVEL_BASE_URL at a closed port before building a client. TearDown waits for the
 * spinner's pending timers before destroying the panel and then the services beneath it.
 */
#include "services/community/CommunityBrowserSource.h"
#include "services/community/CommunityCatalogStore.h"
#include "services/community/JuceHttpTransport.h"
#include "services/community/ZarvelCommunityClient.h"
#include "services/presets/PresetFileMetadata.h"
#include "services/presets/TransferFunctionPresetFormat.h"
#include "support/ComponentImages.h"
#include "support/FakeCommunityFixture.h"
#include "support/PresetBrowserFixture.h"
#include "ui/presets/PresetBrowserPanel.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Service;
using Events = std::vector<juce::String>;
using test_support::pumpUntil;

namespace
{
// The community side as the editor builds it, under a full-patch browser panel: catalogue changes
// refresh an online browser and the store's state reaches the controller. Two catalogue entries:
// "Fuzz" (a full patch, most downloaded) and "Warm Tape Online" (a transfer function).
struct OnlinePanel : test_support::FakeCommunityTest, test_support::PresetBrowserFixture
{
    std::unique_ptr<ZarvelCommunityClient> client;
    std::unique_ptr<CommunityCatalogStore> store;
    std::unique_ptr<CommunityBrowserSource> communitySource;
    std::unique_ptr<Gui::PresetBrowserPanel> panel;
    std::vector<juce::String> downloaded;

    void SetUp() override
    {
        FakeCommunityTest::SetUp();
        service->seed (R"({"presets": [
            {"slug": "warm-tape", "title": "Warm Tape Online", "author": "bo", "description": "Soft knee",
             "tags": ["Warm"], "type": "curve", "downloadCount": 5,
             "createdAt": "2024-05-01T10:00:00Z", "updatedAt": "2024-05-01T10:00:00Z"},
            {"slug": "fuzz", "title": "Fuzz", "author": "ada", "type": "preset", "downloadCount": 50,
             "createdAt": "2024-05-02T10:00:00Z", "updatedAt": "2024-05-02T10:00:00Z"}]})");
        connect();
    }

    void TearDown() override
    {
        // The spinner's delayed shows are framework timers that free themselves only when they
        // fire; one scheduled now with the same delay fires after all of them.
        auto fired = std::make_shared<bool> (false);
        juce::Timer::callAfterDelay (Gui::LoadingSpinner::showDelayMs, [fired] { *fired = true; });
        EXPECT_TRUE (pumpUntil ([&] { return *fired; }, 30000));
        // The panel goes first, because it installs callbacks on the controller and points at the
        // services beneath it.
        panel.reset();
        communitySource.reset();
        store.reset();
        client.reset();
    }

    // Rebuilds the whole stack, so a client constructed after ZARVEL_BASE_URL changes uses the new
    // address.
    void connect()
    {
        // The old panel is destroyed before the objects it observes.
        panel.reset();
        communitySource.reset();
        store.reset();
        client = std::make_unique<ZarvelCommunityClient> (std::make_unique<JuceHttpTransport>());
        store = std::make_unique<CommunityCatalogStore> (client.get());
        communitySource = std::make_unique<CommunityBrowserSource> (store.get());
        controller.client = client.get();
        controller.communitySource = communitySource.get();
        controller.catalogStore = store.get();
        store->onCatalogChanged = [this]
        {
            if (controller.onlineMode)
                controller.refreshOnlineResults();
        };
        // The controller's handler is only called when one is installed; the panel's list view
        // reads the sync state that arrives this way.
        store->onSyncStateChanged = [this] (CommunityCatalogStore::SyncState state)
        {
            if (controller.onSyncStateChanged)
                controller.onSyncStateChanged (state);
        };
        controller.onDownloaded = [this] (const juce::File& file, const BrowserItem& item)
        { downloaded.push_back (item.slug + " " + file.getFileName()); };
        controller.onCloseRequested = [this] { events.push_back ("close"); };
        // The local library is loaded before the panel is built, so the panel opens on real rows.
        controller.reloadLocalLibrary();
        panel = std::make_unique<Gui::PresetBrowserPanel> (controller);
        panel->setSize (640, 420);
        panel->resetForOpen();
        events.clear();
    }

    // The first tree row is the "search online" entry. Clicking it switches the controller online
    // and highlights that row, then the test waits up to 60 s for both catalogue rows and the end
    // of the sync.
    void goOnline()
    {
        const auto& rows = panel->getTreeView().getRows();
        ASSERT_FALSE (rows.empty());
        ASSERT_TRUE (rows[0].isSearchOnline);
        panel->getTreeView().onRowClicked (0);
        EXPECT_TRUE (controller.onlineMode);
        EXPECT_EQ (panel->getTreeView().getHighlightedRow(), 0);
        ASSERT_TRUE (
            pumpUntil ([this] { return controller.results.size() == 2 && !store->syncInFlight; }, 60000));
    }

    // Returns -1 when no result has the slug.
    int rowOf (const juce::String& slug) const
    {
        for (size_t i = 0; i < controller.results.size(); ++i)
            if (controller.results[i].slug == slug)
                return (int) i;
        return -1;
    }

    // Polls for up to 60 s until the status line starts with the given text.
    bool waitForStatus (const juce::String& start)
    {
        return pumpUntil ([&] { return panel->getStatusText().startsWith (start); }, 60000);
    }
};
} // namespace

// A double click on an online row fetches it into the library's Downloads folder with the
// catalogue's metadata, tells the owner and keeps the browser open.
TEST_F (OnlinePanel, ADoubleClickedOnlineRowIsDownloadedAndStamped)
{
    // A real encoded transfer function of 16384 samples, so the saved file can be read back and
    // its metadata checked.
    const auto bytes = encodeTransferFunctionPreset (std::vector<double> (16384, 0.5), "someone").data;
    // The body is sent as base64 because the preset bytes are binary.
    service->script (
        R"({"method": "GET", "path": "/api/download/warm-tape", "status": 200, "bodyBase64": ")"
        + juce::Base64::toBase64 (bytes.getData(), bytes.getSize())
        + R"(", "headers": {"Content-Disposition": "attachment; filename=\"Warm Tape.tfunc\""}})");
    goOnline();

    // A double click on an online row downloads it instead of closing the browser.
    panel->getListView().onRowDoubleClicked (rowOf ("warm-tape"));
    ASSERT_TRUE (waitForStatus ("Download"));
    // The row's type is "curve", so the file lands under the transfer-function user folder even
    // though this panel is the full-patch browser.
    const auto file = lib.transferFunctionUser.getChildFile ("Downloads/Warm Tape.tfunc");
    EXPECT_EQ (panel->getStatusText(), "Downloaded: Warm Tape.tfunc");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (downloaded, Events { "warm-tape Warm Tape.tfunc" });
    EXPECT_TRUE (controller.isOpen);
    EXPECT_TRUE (events.empty());

    // The name, author, description, tags and slug stamped into the file come from the catalogue
    // entry, not from the downloaded bytes.
    const auto metadata = readTransferFunctionBrowserMetadata (file);
    EXPECT_EQ (metadata.name, "Warm Tape Online");
    EXPECT_EQ (metadata.author, "bo");
    EXPECT_EQ (metadata.description, "Soft knee");
    EXPECT_EQ (metadata.tags, "Warm");
    EXPECT_EQ (metadata.remoteSlug, "warm-tape");
    // The downloaded file is already among the source's items, with no reload called.
    const auto local = std::find_if (source.getItems().begin(), source.getItems().end(),
                                     [&] (const BrowserItem& item) { return item.file == file; });
    EXPECT_NE (local, source.getItems().end()) << "in the local library at once";

    // Again: the local copy answers without a request.
    const auto requestsBefore = service->requests().size();
    downloaded.clear();
    panel->setStatusText ({});
    // Now that a local copy carries the slug, the download button answers synchronously and the
    // service sees no new request.
    panel->getListView().onDownloadClicked (rowOf ("warm-tape"));
    EXPECT_EQ (panel->getStatusText(), "Downloaded: Warm Tape.tfunc");
    EXPECT_EQ (downloaded, Events { "warm-tape Warm Tape.tfunc" });
    EXPECT_EQ (service->requests().size(), requestsBefore);
}

TEST_F (OnlinePanel, FailedDownloadsAndPreviewsSayWhy)
{
    // Two failing replies are scripted: one for the download and one for the preview that follows.
    service->script (
        R"({"method": "GET", "path": "/api/download/fuzz", "status": 500, "body": {"error": "storage down"}})");
    service->script (
        R"({"method": "GET", "path": "/api/download/fuzz", "status": 500, "body": {"error": "still down"}})");
    goOnline();

    panel->getListView().onDownloadClicked (rowOf ("fuzz"));
    ASSERT_TRUE (waitForStatus ("Download failed: "));
    // The download reports the status, not the body, of a refused transfer.
    EXPECT_EQ (panel->getStatusText(), "Download failed: HTTP 500");
    EXPECT_FALSE (lib.fullPatchUser.getChildFile ("Downloads/Fuzz.kxdpreset").exists());
    EXPECT_TRUE (downloaded.empty());

    // A single click on an online row starts a preview, and the status reads "Previewing..."
    // before the reply arrives.
    panel->getListView().onRowClicked (rowOf ("fuzz"));
    EXPECT_EQ (panel->getStatusText(), "Previewing...");
    ASSERT_TRUE (waitForStatus ("Preview failed: "));
    EXPECT_EQ (panel->getStatusText(), "Preview failed: HTTP 500");

    ::setenv ("ZARVEL_BASE_URL", test_support::FakeCommunityService::closedPortUrl().toRawUTF8(), 1);
    auto offlineClient = std::make_unique<ZarvelCommunityClient> (std::make_unique<JuceHttpTransport>());
    controller.client = offlineClient.get();
    panel->getListView().onRowDoubleClicked (rowOf ("fuzz"));
    ASSERT_TRUE (waitForStatus ("Download failed: "));
    EXPECT_EQ (panel->getStatusText(), "Download failed: No internet connection");
    // The fixture's client is restored, so the rest of the test and the teardown use the live
    // client.
    controller.client = client.get();
}

TEST_F (OnlinePanel, OnlineErrorsStopTheSpinner)
{
    goOnline();
    // The spinner is started by hand so the test can see the error stop it.
    panel->getSpinner().setActive (true);
    controller.onOnlineError ("bad_query");
    EXPECT_EQ (panel->getStatusText(), "Online error: bad_query");
    EXPECT_FALSE (panel->getSpinner().isActive());
    // A loading change to true shows the loading message and starts the spinner again.
    controller.onLoadingChanged (true);
    EXPECT_EQ (panel->getStatusText(), "Loading from ZarvelCommunity...");
    EXPECT_TRUE (panel->getSpinner().isActive());
}

// The editor closes the browser while a preview and a download are on their way: the replies find
// no panel (the sanitizer builds catch a use of the freed one).
TEST_F (OnlinePanel, RepliesAfterThePanelIsGoneReachNothing)
{
    // Both replies are held under "h" until release, so the panel can be destroyed while they are
    // pending.
    service->script (
        R"({"method": "GET", "path": "/api/download/fuzz", "status": 200, "body": "bytes", "hold": "h"})");
    service->script (
        R"({"method": "GET", "path": "/api/download/warm-tape", "status": 200, "body": "bytes", "hold": "h"})");
    goOnline();
    panel->getListView().onRowClicked (rowOf ("fuzz"));
    // A preview and a download are started from the panel, then the panel is destroyed.
    panel->getListView().onDownloadClicked (rowOf ("warm-tape"));
    panel.reset();
    // The panel's destructor cleared the controller callbacks it had installed.
    EXPECT_FALSE (controller.onResultsChanged) << "the panel took its callbacks with it";
    EXPECT_FALSE (controller.onSelectionChanged);

    // Transfers go one after another: a fetch behind both marks the end of their replies.
    service->release ("h");
    test_support::Deliveries<CommunityFetchResult> sentinel;
    client->fetchPresetBytes ("sentinel", sentinel.completion());
    EXPECT_TRUE (sentinel.waitForCount (1, 60000));
}

TEST_F (OnlinePanel, OfflineEmptyStateRenders)
{
    ::setenv ("ZARVEL_BASE_URL", test_support::FakeCommunityService::closedPortUrl().toRawUTF8(), 1);
    // connect builds a new client that reads the closed-port URL.
    connect();
    // Searching online with no reachable service ends in the Offline sync state and no results.
    panel->getListView().onSearchOnlineClicked();
    ASSERT_TRUE (pumpUntil (
        [&] { return panel->getListView().getSyncState() == CommunityCatalogStore::SyncState::Offline; },
        60000));
    EXPECT_TRUE (controller.results.empty());
    // The offline panel is rendered at 1x and 2x; the image height scales with the 420 px panel
    // height.
    for (const float scale : { 1.0f, 2.0f })
    {
        const auto image = test_support::renderComponent (*panel, scale);
        EXPECT_EQ (image.getHeight(), (int) (420 * scale));
        test_support::saveImage (image, "browser-panel-offline-" + juce::String ((int) scale) + "x");
    }
}
