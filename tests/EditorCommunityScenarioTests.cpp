/*
 * Runs one editor through sharing, signing in and checking for updates against the fake community
 * service. The test seeds and scripts the service and writes a curve into the processor's user
 * folder. It selects the curve in the full-patch browser and fires the panel's upload callback,
 * which opens the sign-in overlay instead of sending. It approves the shown code with a plain GET
 * to the verify page, then waits in turn on the status text, the auth store and the update
 * overlay.
 */
#include "services/ArtistSettings.h"
#include "services/community/ZarvelAuthStore.h"
#include "services/community/ZarvelCommunityClient.h"
#include "services/presets/PresetBrowserController.h"
#include "services/presets/PresetManager.h"
#include "services/presets/TransferFunctionPresetFormat.h"
#include "support/Display.h"
#include "support/EditorHarness.h"
#include "support/FakeCommunityFixture.h"
#include "ui/presets/PresetBrowserPanel.h"

#include <gtest/gtest.h>

using test_support::pumpUntil;

namespace
{
struct EditorCommunityScenario : test_support::FakeCommunityTest
{
    // Counts the fake service's recorded requests whose path string equals the argument exactly.
    int requestsTo (const juce::String& path) const
    {
        int count = 0;
        for (const auto& request : service->requests())
            count += request["path"].toString() == path ? 1 : 0;
        return count;
    }

    // Clicks the middle of a component of the editor through the window's peer.
    static void click (test_support::EditorHarness& harness, juce::Component& target)
    {
        auto& editor = *harness.getEditor();
        // The centre is converted into the editor's coordinates, since that is where the harness's
        // event source presses.
        const auto centre = editor.getLocalArea (&target, target.getLocalBounds()).getCentre().toFloat();
        harness.getEvents()->press (centre);
        harness.getEvents()->release (centre);
    }
};
} // namespace

// The editor scenario's community step: a user who never signed in shares a curve from the
// full-patch browser, signs in on the way (the dialog polls by itself), sees the upload go
// through, then asks whether a newer version is out and closes the answer.
TEST_F (EditorCommunityScenario, SignsInUploadsAndChecksForUpdates)
{
    // A short device interval lets the dialog's own timer poll within the waits below; the seeded
    // handle is the one the account later reports.
    service->seed (R"({"deviceInterval": 2, "deviceHandle": "scenario-user"})");
    // Only the version endpoint is scripted, so the update check later in the test gets this
    // reply.
    service->script (R"({"method": "GET", "path": "/api/plugins/karvex-distortion/version", "status": 200,
                         "body": {"version": "1.3.0", "changes": ["Faster curves"]}})");
    test_support::EditorHarness harness (false);
    // Skipped without a display, since the closing click at the end goes through the window's
    // peer.
    KXD_SKIP_WITHOUT_DISPLAY();
    auto& editor = harness.createEditorIfNeeded();
    editor.setUpdateCheckBaseUrl (service->getBaseUrl());
    ASSERT_NE (harness.getEvents(), nullptr);

    const auto encoded = Service::encodeTransferFunctionPreset (std::vector<double> (16384, 0.5), "");
    ASSERT_TRUE (encoded.ok);
    const auto curve =
        harness.getProcessor().getTransferFunctionPresetManager().getUserFolder().getChildFile (
            "Scenario Curve.tfunc");
    ASSERT_TRUE (curve.getParentDirectory().createDirectory());
    ASSERT_TRUE (curve.replaceWithData (encoded.data.getData(), encoded.data.getSize()));

    auto* browser = editor.getTopLevelBrowserController();
    ASSERT_NE (browser, nullptr);
    // Reloading lists the file just written; without it, indexOfFile would not find the file and
    // the selection would stay at -1.
    browser->reloadLocalLibrary();
    auto* panel = editor.getTopLevelBrowserPanel();
    ASSERT_NE (panel, nullptr);
    browser->setSelectedIndex (browser->indexOfFile (curve));
    ASSERT_NE (browser->selectedIndex, -1);
    ASSERT_TRUE (panel->onUploadRequested);
    // While signed out, the upload request opens the sign-in overlay and sends nothing yet.
    panel->onUploadRequested();

    auto* signIn = editor.getDeviceAuthOverlay();
    ASSERT_NE (signIn, nullptr);
    auto& dialog = signIn->getDialog();
    // The code reaches the dialog from the service asynchronously, so the test waits until one is
    // shown.
    ASSERT_TRUE (pumpUntil ([&dialog] { return dialog.getShownCode().isNotEmpty(); }, 30000));
    juce::WebInputStream approval (
        juce::URL::createWithoutParsing (service->getBaseUrl() + "/verify?code=" + dialog.getShownCode()),
        false);
    ASSERT_TRUE (approval.connect (nullptr));
    ASSERT_EQ (approval.readEntireStreamAsString(), "Approved");

    // The panel's status line counts the rows until the upload's outcome takes its place.
    ASSERT_TRUE (pumpUntil ([panel] { return panel->getStatusText().startsWith ("Uploaded: "); }, 60000))
        << panel->getStatusText();
    EXPECT_EQ (editor.getDeviceAuthOverlay(), nullptr);
    // Exactly one upload: none before the sign-in finished and no repeat after it.
    EXPECT_EQ (requestsTo ("/api/upload"), 1);
    auto& store = harness.getProcessor().getAuthStore();
    EXPECT_TRUE (store.hasRefreshToken());
    // The handle is stored later than the refresh token, so it gets its own wait.
    ASSERT_TRUE (pumpUntil (
        [&store]
        { return store.getSettings().getValue (Service::ZarvelAuthStore::userHandleKey).isNotEmpty(); },
        30000));
    EXPECT_EQ (store.getSettings().getValue (Service::ZarvelAuthStore::userHandleKey), "scenario-user");
    EXPECT_EQ (Gui::loadArtistName(), "scenario-user");
    browser->requestClose();

    // The check goes to the base URL set after the editor was created, so it hits the scripted
    // version reply.
    editor.checkForUpdates();
    auto* update = editor.getUpdateOverlay();
    ASSERT_NE (update, nullptr);
    ASSERT_TRUE (
        pumpUntil ([update] { return update->getDialog().getTitle() == "Update Available"; }, 30000));
    EXPECT_EQ (update->getDialog().getChanges(), juce::StringArray ("Faster curves"));
    click (harness, update->getDialog().getCloseButton());
    EXPECT_TRUE (pumpUntil ([&editor] { return editor.getUpdateOverlay() == nullptr; }));
}
