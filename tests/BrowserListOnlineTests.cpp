/*
 * Tests the preset browser list in online mode against a fake community service. CommunityBrowser
 * builds the client, catalogue store and browser source over an HTTP transport, lends them to the
 * controller, and routes the store's catalogue and sync-state callbacks into a list harness.
 * OnlineList seeds three entries before each test. Each test switches the controller online and
 * pumps the message loop until three results are listed with no sync in flight, then clicks,
 * hovers or renders rows. The offline test drops that browser, reopens with a closed-port base URL
 * and waits for the cached rows under the retry and search-local buttons.
 */
#include "services/community/CommunityBrowserSource.h"
#include "services/community/CommunityCatalogStore.h"
#include "services/community/JuceHttpTransport.h"
#include "services/community/ZarvelCommunityClient.h"
#include "support/BrowserListHarness.h"
#include "support/ComponentImages.h"
#include "support/FakeCommunityFixture.h"
#include "support/PresetBrowserFixture.h"
#include "ui/kit/ColorTokens.h"

#include <gtest/gtest.h>

using namespace Service;
using Calls = std::vector<juce::String>;
using RowAction = Gui::PresetBrowserListView::RowAction;
using test_support::pumpUntil;

namespace
{
// The community side as the editor builds it, over one catalogue service, with a browser list
// wired as the panel wires it: results refresh the list, the store's state reaches it.
struct CommunityBrowser
{
    // Members are built in declaration order, so the client exists before the store takes its
    // pointer, and the store exists before the source takes its pointer. They are destroyed in
    // reverse, source first.
    std::unique_ptr<ZarvelCommunityClient> client =
        std::make_unique<ZarvelCommunityClient> (std::make_unique<JuceHttpTransport>());
    std::unique_ptr<CommunityCatalogStore> store = std::make_unique<CommunityCatalogStore> (client.get());
    std::unique_ptr<CommunityBrowserSource> communitySource =
        std::make_unique<CommunityBrowserSource> (store.get());
    // Declared before `h` so the harness is initialised from an already bound reference.
    PresetBrowserController& controller;
    test_support::BrowserListHarness h { controller };

    explicit CommunityBrowser (PresetBrowserController& browser)
        : controller (browser)
    {
        // The controller only gets raw pointers; ownership stays with the unique_ptrs above.
        controller.client = client.get();
        controller.communitySource = communitySource.get();
        controller.catalogStore = store.get();
        controller.onResultsChanged = [this] { h.list.refresh(); };
        // A catalogue update rebuilds the results only in online mode; in local mode the listed
        // rows stay as they are.
        store->onCatalogChanged = [this]
        {
            if (controller.onlineMode)
                controller.refreshOnlineResults();
        };
        // The list gets each sync state as the store reports it, which is what lets the test see
        // Syncing right after going online.
        store->onSyncStateChanged = [this] (CommunityCatalogStore::SyncState state)
        { h.list.setSyncState (state); };
    }
};

// Three entries on the fake service, listed most downloaded first: 0 "Fuzz" by ada, 1 "Warm Tape
// Online" by bo, 2 "Glass" without author.
struct OnlineList : test_support::FakeCommunityTest, test_support::PresetBrowserFixture
{
    // Held by pointer so it can be built after seeding and reset on its own, as the offline test
    // does.
    std::unique_ptr<CommunityBrowser> online;

    void SetUp() override
    {
        // The base set-up runs first because seeding uses its `service`.
        FakeCommunityTest::SetUp();
        // Seeded out of order: by download count (fuzz 50, warm-tape 5, glass 1) the list reads
        // Fuzz, Warm Tape Online, Glass.
        service->seed (R"({"presets": [
            {"slug": "warm-tape", "title": "Warm Tape Online", "author": "bo", "type": "curve", "downloadCount": 5,
             "createdAt": "2024-05-01T10:00:00Z", "updatedAt": "2024-05-01T10:00:00Z"},
            {"slug": "glass", "title": "Glass", "type": "curve", "downloadCount": 1,
             "createdAt": "2024-05-03T10:00:00Z", "updatedAt": "2024-05-03T10:00:00Z"},
            {"slug": "fuzz", "title": "Fuzz", "author": "ada", "type": "preset", "downloadCount": 50,
             "createdAt": "2024-05-02T10:00:00Z", "updatedAt": "2024-05-02T10:00:00Z"}]})");
        // Built after seeding, so its first sync already sees all three entries.
        online = std::make_unique<CommunityBrowser> (controller);
    }

    // Drops the store callbacks, which capture this browser's harness, before the fixture goes
    // away.
    void TearDown() override { online.reset(); }
};

// Pixels within `tolerance` of `colour`: all but those that differ from it.
int pixelsNear (const juce::Image& image, juce::Colour colour, int tolerance)
{
    // countInk counts pixels farther than `tolerance` from `colour`, so subtracting from the area
    // counts the near ones. For example, a 16 x 16 slot with 250 inked pixels has 6 near.
    return image.getWidth() * image.getHeight() - test_support::countInk (image, colour, tolerance);
}
} // namespace

TEST_F (OnlineList, EveryOnlineRowOffersItsDownload)
{
    auto& h = online->h;
    controller.reloadLocalLibrary();
    controller.setOnlineMode (true);
    // Checked with no pumping, so the Syncing state must reach the list synchronously from
    // setOnlineMode.
    EXPECT_EQ (h.list.getSyncState(), CommunityCatalogStore::SyncState::Syncing);
    EXPECT_TRUE (h.visibleButtons().isEmpty()) << "connecting: nothing to offer yet";
    // Waits for both conditions, because three results can appear while a sync is still in flight,
    // with a 60 s cap.
    ASSERT_TRUE (
        pumpUntil ([&] { return controller.results.size() == 3 && !online->store->syncInFlight; }, 60000));
    ASSERT_EQ (rowNames(), juce::StringArray ("Fuzz", "Warm Tape Online", "Glass"));
    // Row 1 is selected so the cases below tell selected and unselected rows apart.
    controller.setSelectedIndex (1);

    const struct
    {
        const char* what;
        int row, fromRight;
        juce::ModifierKeys button;
        Calls expected;
    } cases[] = {
        { "selected row's download", 1, 24, juce::ModifierKeys::leftButtonModifier, { "download 1" } },
        { "unselected row's download", 0, 24, juce::ModifierKeys::leftButtonModifier, { "download 0" } },
        { "where a local row's pencil would be", 1, 52, juce::ModifierKeys::leftButtonModifier, { "row 1" } },
        { "unselected row's name", 2, 300, juce::ModifierKeys::leftButtonModifier, { "row 2" } },
        { "right button on the download", 2, 24, juce::ModifierKeys::rightButtonModifier, { "right 2" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The harness returns exactly the callbacks recorded, so an action firing along with the
        // row click would fail.
        EXPECT_EQ (h.click (h.rowPoint (c.row, c.fromRight), c.button), c.expected);
    }

    // The icon on every row, the hover tint only on the selected one, and the author of unselected
    // rows left of the icon.
    const auto& palette = ui_core::tokens::colors();
    const auto background = test_support::BrowserListHarness::background();
    const int w = h.contentWidth();
    test_support::MouseDriver mouse (h.window);
    // The rows keep one hovered action, not a hovered row: over any row's download the selected
    // row's icon takes the tint, and only that one.
    const struct
    {
        int hoveredRow; // -1: the mouse left the list
        int tintedRow;  // -1: none
    } hovers[] = { { 0, 1 }, { 1, 1 }, { -1, -1 } };
    for (const auto& hover : hovers)
    {
        if (hover.hoveredRow >= 0)
        {
            mouse.move (h.rowPoint (hover.hoveredRow, 24));
            EXPECT_EQ (h.list.getHoveredAction(), RowAction::Download);
            EXPECT_EQ (h.list.getContent().getTooltip(), "Download Preset");
        }
        else
        {
            mouse.exit();
        }
        for (const auto scale : { 1.0f, 2.0f })
        {
            const auto image = test_support::renderComponent (h.window, scale);
            test_support::saveImage (image, "browser-list-online-hover-row" + juce::String (hover.hoveredRow)
                                                + "-" + juce::String (scale, 0) + "x");
            for (int row = 0; row < 3; ++row)
            {
                SCOPED_TRACE ("row " + juce::String (row) + " at " + juce::String (scale));
                // The icon box sits 32 px from the right edge and 8 px into its 32 px row, scaled.
                // For row 2 at 2x this gives x 2(w-32), y 144, size 32 x 32.
                const auto slot =
                    image.getClippedImage (juce::Rectangle<int> (w - 32, 32 * row + 8, 16, 16) * scale);
                // The ink threshold scales with the pixel area: 10 at 1x, 40 at 2x.
                EXPECT_GT (test_support::countInk (slot, background, 24), 10 * scale * scale);
                EXPECT_EQ (pixelsNear (slot, palette[54], 40) > 0, row == hover.tintedRow);
            }
        }
    }
    // Rendered after the mouse has left, so no tint lies over the author text.
    const auto image = test_support::renderComponent (h.window);
    for (const auto& [row, hasAuthor] :
         { std::pair { 0, true }, std::pair { 1, false }, std::pair { 2, false } })
    {
        // A 40 x 24 box just left of the icon. Row 0 (Fuzz by ada) shows its author; row 1 is
        // selected and row 2 has no author, so neither is inked.
        const auto author = image.getClippedImage ({ w - 38 - 40, 32 * row + 4, 40, 24 });
        EXPECT_EQ (test_support::countInk (author, background, 40) > 0, hasAuthor) << "row " << row;
    }
}

// With the service unreachable the cached catalogue is still listed, and the list offers both a
// retry and the local library over it.
TEST_F (OnlineList, OfflineKeepsTheCachedRowsUnderRetryAndSearchLocal)
{
    controller.reloadLocalLibrary();
    controller.setOnlineMode (true);
    ASSERT_TRUE (
        pumpUntil ([&] { return controller.results.size() == 3 && !online->store->syncInFlight; }, 60000));
    // Results are checked before the reset so the catalogue is known to be filled when the editor
    // closes.
    online.reset(); // the editor closes; the catalogue stays cached

    ::setenv ("ZARVEL_BASE_URL", test_support::FakeCommunityService::closedPortUrl().toRawUTF8(), 1);
    // A second controller over the same source and library, as a reopened editor would build.
    PresetBrowserController reopened { &source, lib.fullPatches.get(), lib.transferFunctions.get(), 0 };
    // Built after the base URL points at a closed port.
    CommunityBrowser offline (reopened);
    reopened.setOnlineMode (true);
    ASSERT_TRUE (pumpUntil (
        [&] { return offline.h.list.getSyncState() == CommunityCatalogStore::SyncState::Offline; }, 60000));
    // Once Offline is reached, the results are rebuilt explicitly from what the store holds.
    reopened.refreshOnlineResults();
    ASSERT_TRUE (pumpUntil ([&] { return reopened.results.size() == 3; }, 60000));

    auto& h = offline.h;
    // Retry takes the upper slot at y 168, and search-local the one below it at y 204.
    EXPECT_EQ (h.visibleButtons(), juce::StringArray ("searchLocalBtn@204", "retryBtn@168"));
    test_support::saveImage (test_support::renderComponent (h.window, 1.0f),
                             "browser-list-offline-cached-1x");
    test_support::saveImage (test_support::renderComponent (h.window, 2.0f),
                             "browser-list-offline-cached-2x");
    EXPECT_EQ (h.click (h.list.getRetryButton().getBounds().getCentre().toFloat()), Calls { "retry" });
    // x 200 lies left of the buttons' 80..320 span? No: it is a point inside row 0, which sits
    // above the buttons, and it still selects.
    EXPECT_EQ (h.click (h.rowPoint (0, 200)), Calls { "row 0" }) << "the rows above the buttons still answer";
}
