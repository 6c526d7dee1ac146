#include "services/ArtistSettings.h"
#include "services/community/CommunityCatalogStore.h"
#include "services/community/ZarvelAuthStore.h"
#include "services/community/ZarvelCommunityClient.h"
#include "services/presets/PresetManager.h"
#include "services/presets/TransferFunctionPresetFormat.h"
#include "support/ComponentImages.h"
#include "support/EditorHarness.h"
#include "support/FakeCommunityFixture.h"
#include "support/PresetBrowserFixture.h"
#include "support/UploadPayloadPreset.h"
#include "ui/kit/ErrorOverlayPanel.h"
#include "ui/presets/PresetBrowserPanel.h"

#include <gtest/gtest.h>

using test_support::pumpUntil;

namespace
{
const juce::String requesting { "Requesting code..." };

// The editor of a fresh processor, the fake service, and a browser over a user library with one
// curve of the user's selected, wired to the editor's community client as the browsers are.
struct EditorCommunity : test_support::FakeCommunityTest
{
    std::unique_ptr<test_support::EditorHarness> harness;
    std::unique_ptr<test_support::PresetBrowserFixture> browser;
    std::unique_ptr<Gui::PresetBrowserPanel> panel;
    PluginProcessorEditor* editor = nullptr;

    void SetUp() override
    {
        FakeCommunityTest::SetUp();
        // Polls are ticked by hand: the dialog's own timer would send polls of its own.
        service->seed (R"({"deviceInterval": 600, "deviceHandle": "newuser",
                           "users": [{"handle": "ada", "refreshToken": "r1", "accessToken": "a1"}]})");
        harness = std::make_unique<test_support::EditorHarness> (false);
        editor = &harness->createEditorIfNeeded();
        browser = std::make_unique<test_support::PresetBrowserFixture>();
        browser->controller.client = editor->getCommunityClient();
        browser->controller.catalogStore = editor->getCatalogStore();
        panel = std::make_unique<Gui::PresetBrowserPanel> (browser->controller);
        selectedCurve = browser->curve (browser->lib.transferFunctionUser, "Mine.tfunc");
        browser->openAndSelect (selectedCurve);
    }

    void TearDown() override
    {
        // The browser's environment goes first: it put back the harness's home, which goes next.
        panel.reset();
        browser.reset();
        harness.reset();
    }

    Service::ZarvelAuthStore& authStore() { return harness->getProcessor().getAuthStore(); }
    Service::ZarvelCommunityClient& client() { return *editor->getCommunityClient(); }

    Gui::DeviceAuthDialog& signInDialog() { return editor->getDeviceAuthOverlay()->getDialog(); }

    // The user approves the code shown in the open sign-in dialog, and its next poll learns so.
    void approveOpenSignIn()
    {
        ASSERT_NE (editor->getDeviceAuthOverlay(), nullptr);
        ASSERT_TRUE (pumpUntil ([this] { return signInDialog().getStatus() != requesting; }, 30000));
        const auto link = service->getBaseUrl() + "/verify?code=" + signInDialog().getShownCode();
        juce::WebInputStream stream (juce::URL::createWithoutParsing (link), false);
        ASSERT_TRUE (stream.connect (nullptr) && stream.readEntireStreamAsString() == "Approved");
        signInDialog().timerCallback();
        ASSERT_TRUE (pumpUntil ([this] { return editor->getDeviceAuthOverlay() == nullptr; }, 30000));
    }

    // The stored handle once the profile has arrived.
    juce::String storedHandleAfterProfile()
    {
        pumpUntil ([this] { return requestsTo ("/api/me") == 1 && storedHandle().isNotEmpty(); }, 30000);
        return storedHandle();
    }

    juce::String storedHandle()
    {
        return authStore().getSettings().getValue (Service::ZarvelAuthStore::userHandleKey);
    }

    int requestsTo (const juce::String& path) const
    {
        int count = 0;
        for (const auto& request : service->requests())
            count += request["path"].toString() == path ? 1 : 0;
        return count;
    }

    // Uploads the selection and waits for the browser's status line to tell the outcome.
    juce::String uploadAndWait()
    {
        panel->setStatusText ({});
        editor->requestUpload (browser->controller, panel.get());
        pumpUntil ([this] { return panel->getStatusText().isNotEmpty(); }, 30000);
        return panel->getStatusText();
    }

    void scriptUploadReply (int status, const juce::String& body)
    {
        scriptReply ("/api/upload", status, body);
    }

    // `count` 0 answers every request to the path so, for the rest of the test.
    void scriptReply (const juce::String& path, int status, const juce::String& body, int count = 1)
    {
        auto script = std::make_unique<juce::DynamicObject>();
        script->setProperty ("method", "POST");
        script->setProperty ("path", path);
        script->setProperty ("status", status);
        script->setProperty ("body", body);
        script->setProperty ("count", count);
        service->script (juce::JSON::toString (juce::var (script.release())));
    }

    // A curve preset in the user folder of the editor's own processor, which its browsers list.
    juce::File curveInEditorLibrary (const juce::String& name)
    {
        const auto encoded = Service::encodeTransferFunctionPreset (std::vector<double> (16384, 0.5), "Me");
        EXPECT_TRUE (encoded.ok);
        const auto file =
            harness->getProcessor().getTransferFunctionPresetManager().getUserFolder().getChildFile (name);
        EXPECT_TRUE (file.getParentDirectory().createDirectory());
        EXPECT_TRUE (file.replaceWithData (encoded.data.getData(), encoded.data.getSize()));
        return file;
    }

    juce::File selectedCurve;
};
} // namespace

// A user who never signed in shares a preset: the sign-in opens, and once it is approved the
// account's handle is kept, becomes the artist name, and the upload goes through once.
TEST_F (EditorCommunity, SignedOutUploadSignsInThenUploadsOnce)
{
    ASSERT_FALSE (client().isSessionActive());
    editor->requestUpload (browser->controller, panel.get());
    ASSERT_NE (editor->getDeviceAuthOverlay(), nullptr);
    EXPECT_EQ (requestsTo ("/api/upload"), 0);

    approveOpenSignIn();
    ASSERT_TRUE (pumpUntil ([this] { return panel->getStatusText().startsWith ("Uploaded: "); }, 30000))
        << panel->getStatusText();
    EXPECT_EQ (requestsTo ("/api/upload"), 1);
    EXPECT_EQ (storedHandleAfterProfile(), "newuser");
    EXPECT_EQ (Gui::loadArtistName(), "newuser");
    EXPECT_TRUE (authStore().hasRefreshToken());
}

TEST_F (EditorCommunity, CancelledSignInDropsTheUploadAndASecondRequestIsDropped)
{
    int firstRuns = 0;
    int secondRuns = 0;
    editor->launchDeviceAuthThen ([&] { ++firstRuns; });
    auto* overlay = editor->getDeviceAuthOverlay();
    ASSERT_NE (overlay, nullptr);
    editor->launchDeviceAuthThen ([&] { ++secondRuns; }); // one sign-in dialog at a time
    EXPECT_EQ (editor->getDeviceAuthOverlay(), overlay);

    approveOpenSignIn();
    ASSERT_TRUE (pumpUntil ([&] { return firstRuns == 1; }));
    EXPECT_EQ (secondRuns, 0);

    // Signed out again, an upload's sign-in is cancelled: nothing is sent, nothing is shown.
    authStore().signOut();
    client().clearSession();
    panel->setStatusText ({});
    editor->requestUpload (browser->controller, panel.get());
    ASSERT_NE (editor->getDeviceAuthOverlay(), nullptr);
    signInDialog().cancel();
    ASSERT_TRUE (pumpUntil ([this] { return editor->getDeviceAuthOverlay() == nullptr; }));
    EXPECT_EQ (requestsTo ("/api/upload"), 0);
    EXPECT_EQ (panel->getStatusText(), "");
}

// Each way an upload ends, as the browser's status line tells it.
TEST_F (EditorCommunity, UploadOutcomesShowTheirTexts)
{
    client().setSession ("a1", "r1", 3600);
    const struct
    {
        int status;
        const char* body;
        juce::String text;
    } rows[] = {
        { 201, R"({"slug": "mine-1"})", "Uploaded: mine-1" },
        { 409, R"({"error": "rate_limited"})", "Already shared on Zarvel Community" }, // status first
        { 413, R"({"error": "payload_too_large"})",
          "This preset's impulse response is too large to share to the cloud (limit ~1 MB). It still saves "
          "and loads locally." },
        { 500, "{}", "Upload failed: HTTP 500" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.status);
        scriptUploadReply (row.status, row.body);
        EXPECT_EQ (uploadAndWait(), row.text);
    }
}

// A 401 whose refresh the service keeps answering 429 is a busy service, not an ended sign-in:
// the user is told to try again and stays signed in.
TEST_F (EditorCommunity, AnUploadHeldUpByTheRefreshRateLimitSaysToTryAgain)
{
    // The client backs off for 31 s in all before it gives up; here each wait ends at once.
    std::vector<int> waits; // written on the worker, read once its reply has been delivered
    client().sleepFor = [&waits] (int milliseconds)
    {
        waits.push_back (milliseconds);
        return false;
    };
    // Signed in as the editor keeps it: the client refreshes with the token the store holds now.
    ASSERT_TRUE (authStore().setRefreshToken ("r1"));
    client().setSession ("a1", "r1", 3600);
    scriptUploadReply (401, "{}");
    scriptReply ("/api/auth/refresh", 429, R"({"error": "rate_limited"})", 0);

    EXPECT_EQ (
        uploadAndWait(),
        juce::String::fromUTF8 ("Couldn't reach Zarvel right now \xe2\x80\x94 please try again in a moment"));
    EXPECT_FALSE (waits.empty());
    EXPECT_TRUE (client().isSessionActive());
    EXPECT_EQ (editor->getDeviceAuthOverlay(), nullptr);
    EXPECT_EQ (requestsTo ("/api/upload"), 1);
}

// Publishing from either of the editor's own browsers reaches the service, and the outcome shows
// in the browser that asked.
TEST_F (EditorCommunity, EachBrowserOfTheEditorPublishesItsSelection)
{
    client().setSession ("a1", "r1", 3600);
    const auto file = curveInEditorLibrary ("Shared.tfunc");
    const struct
    {
        const char* name;
        Service::PresetBrowserController* (PluginProcessorEditor::*controller)() const;
        Gui::PresetBrowserPanel* (PluginProcessorEditor::*panel)() const;
        const char* slug;
    } browsers[] = {
        { "full-patch", &PluginProcessorEditor::getTopLevelBrowserController,
          &PluginProcessorEditor::getTopLevelBrowserPanel, "shared-1" },
        { "lane", &PluginProcessorEditor::getLaneBrowserController,
          &PluginProcessorEditor::getLaneBrowserPanel, "shared-2" },
    };
    int uploads = 0;
    for (const auto& row : browsers)
    {
        SCOPED_TRACE (row.name);
        auto* controller = (editor->*row.controller)();
        ASSERT_NE (controller, nullptr);
        controller->reloadLocalLibrary(); // opens the browser's panel
        auto* shown = (editor->*row.panel)();
        ASSERT_NE (shown, nullptr);
        controller->setSelectedIndex (controller->indexOfFile (file));
        ASSERT_NE (controller->selectedIndex, -1);

        scriptUploadReply (201, juce::String (R"({"slug": ")") + row.slug + "\"}");
        shown->setStatusText ({});
        ASSERT_TRUE (shown->onUploadRequested);
        shown->onUploadRequested();
        ASSERT_TRUE (pumpUntil ([shown] { return shown->getStatusText().isNotEmpty(); }, 30000));
        EXPECT_EQ (shown->getStatusText(), juce::String ("Uploaded: ") + row.slug);
        EXPECT_EQ (requestsTo ("/api/upload"), ++uploads);
        controller->requestClose();
    }
}

// The catalogue both browsers share tells each of them when it changed: a browser switched online
// lists what the sync brought, and hears how the sync goes.
TEST_F (EditorCommunity, TheSharedCatalogueFillsEitherBrowsersOnlineList)
{
    service->seed (R"({"presets": [
        {"slug": "warm-tape", "title": "Warm Tape Online", "author": "bo", "type": "curve", "downloadCount": 5,
         "createdAt": "2024-05-01T10:00:00Z", "updatedAt": "2024-05-01T10:00:00Z"}]})");
    auto* catalogue = editor->getCatalogStore();
    ASSERT_NE (catalogue, nullptr);
    for (auto* controller : { editor->getTopLevelBrowserController(), editor->getLaneBrowserController() })
    {
        ASSERT_NE (controller, nullptr);
        SCOPED_TRACE (controller->browserKind);
        ASSERT_TRUE (pumpUntil ([catalogue] { return !catalogue->syncInFlight; }, 30000));
        std::vector<Service::CommunityCatalogStore::SyncState> states;
        controller->onSyncStateChanged = [&states] (Service::CommunityCatalogStore::SyncState state)
        { states.push_back (state); };
        controller->setOnlineMode (true);
        ASSERT_TRUE (pumpUntil ([controller] { return !controller->results.empty(); }, 30000));
        EXPECT_EQ (controller->results.front().name, "Warm Tape Online");
        EXPECT_FALSE (states.empty());
        controller->onSyncStateChanged = nullptr;
        controller->setOnlineMode (false);
    }
}

TEST_F (EditorCommunity, AFinishedUploadForcesACatalogueSync)
{
    client().setSession ("a1", "r1", 3600);
    scriptUploadReply (201, R"({"slug": "mine-1"})");
    ASSERT_EQ (uploadAndWait(), "Uploaded: mine-1");
    EXPECT_TRUE (pumpUntil ([this] { return requestsTo ("/api/community/presets") > 0; }, 30000));
}

TEST_F (EditorCommunity, RefusedUploadsShowTheirTexts)
{
    client().setSession ("a1", "r1", 3600);
    auto& controller = browser->controller;
    const auto big = test_support::presetWithPayloadSize (
        browser->lib, "Big.tfunc", Service::PresetBrowserController::maxUploadBytes + 1);
    controller.reloadLocalLibrary();
    controller.setSelectedIndex (controller.indexOfFile (big));
    EXPECT_EQ (
        uploadAndWait(),
        "This preset's impulse response is too large to share to the cloud (limit ~1 MB). It still saves "
        "and loads locally.");

    controller.setSelectedIndex (-1);
    EXPECT_EQ (uploadAndWait(), "Upload failed: no valid local preset selected");

    controller.setSelectedIndex (controller.indexOfFile (selectedCurve));
    ASSERT_TRUE (selectedCurve.deleteFile()); // gone since the list was read: refused quietly
    EXPECT_EQ (uploadAndWait(), "Upload failed: no valid local preset selected");
    EXPECT_EQ (requestsTo ("/api/upload"), 0);
}

// An expired session turns into a sign-in, and the upload runs once more after approval.
TEST_F (EditorCommunity, ExpiredSessionSignsInAndRetries)
{
    client().setSession ("a1", "r1", 3600);
    service->script (R"({"method": "POST", "path": "/api/upload", "status": 401, "body": {}, "count": 2})");
    panel->setStatusText ({});
    editor->requestUpload (browser->controller, panel.get());
    ASSERT_TRUE (pumpUntil ([this] { return editor->getDeviceAuthOverlay() != nullptr; }, 30000));
    EXPECT_EQ (panel->getStatusText(), "");
    approveOpenSignIn();
    ASSERT_TRUE (pumpUntil ([this] { return panel->getStatusText().startsWith ("Uploaded: "); }, 30000))
        << panel->getStatusText();
}

TEST_F (EditorCommunity, SignInKeepsAnArtistNameAlreadySet)
{
    Gui::saveArtistName ("Ada Lovelace");
    editor->launchDeviceAuthThen ({});
    approveOpenSignIn();
    EXPECT_EQ (editor->getErrorOverlay(), nullptr) << "a stored sign-in needs no message";
    EXPECT_EQ (storedHandleAfterProfile(), "newuser");
    EXPECT_EQ (Gui::loadArtistName(), "Ada Lovelace");
}

// The sign-in dialog goes as soon as the service approves; a sign-in that could not be stored is
// still told, in the editor's message box, and the account shows signed in for this session.
TEST_F (EditorCommunity, ASignInThatCannotBeStoredIsToldAfterTheDialogCloses)
{
    // The processor's secrets folder, in the harness's home: a file stands where it goes.
    const auto secrets = authStore().getSettings().getFile().getSiblingFile ("secrets");
    ASSERT_TRUE (secrets.deleteRecursively());
    ASSERT_TRUE (secrets.replaceWithText ("not a folder"));

    editor->launchDeviceAuthThen ({});
    approveOpenSignIn();
    auto* error = editor->getErrorOverlay();
    ASSERT_NE (error, nullptr);
    EXPECT_TRUE (error->isVisible());
    EXPECT_EQ (error->getParentComponent(), editor);
    EXPECT_EQ (error->getMessage(), "Signed in for this session only: your sign-in could not be saved");
    EXPECT_TRUE (authStore().hasRefreshToken());
    EXPECT_TRUE (client().isSessionActive());
    for (const float scale : { 1.0f, 2.0f })
        test_support::saveImage (test_support::renderComponent (*editor, scale),
                                 "EditorCommunity_signInNotSaved_" + juce::String (scale, 0) + "x");
}

TEST_F (EditorCommunity, AccountDialogOpensOnceAndFollowsSignInAndOut)
{
    editor->showManageAccountDialog();
    auto* overlay = editor->getAccountOverlay();
    ASSERT_NE (overlay, nullptr);
    editor->showManageAccountDialog();
    EXPECT_EQ (editor->getAccountOverlay(), overlay);
    int accountOverlays = 0;
    for (auto* child : editor->getChildren())
        accountOverlays += dynamic_cast<Gui::ManageAccountOverlay*> (child) != nullptr ? 1 : 0;
    EXPECT_EQ (accountOverlays, 1);

    auto& dialog = overlay->getDialog();
    EXPECT_FALSE (dialog.isSignedIn());
    dialog.getAccountButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([this] { return editor->getDeviceAuthOverlay() != nullptr; }));
    approveOpenSignIn();
    ASSERT_TRUE (pumpUntil ([&] { return dialog.isSignedIn(); }, 30000));
    EXPECT_EQ (dialog.getAccountLine(), "Zarvel Account: @newuser");
    EXPECT_EQ (dialog.getNameField().getText(), "newuser");

    dialog.getAccountButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return !dialog.isSignedIn(); }));
    EXPECT_FALSE (authStore().hasRefreshToken());
    EXPECT_EQ (storedHandle(), "");
    EXPECT_FALSE (client().isSessionActive());

    dialog.getCloseButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([this] { return editor->getAccountOverlay() == nullptr; }));
}

TEST (EditorSignInClientName, IsCutToTheServiceLimit)
{
    EXPECT_EQ (PluginProcessorEditor::signInClientName ("studio"),
               juce::String::fromUTF8 ("Karvex Distortion \xc2\xb7 studio"));
    EXPECT_EQ (PluginProcessorEditor::signInClientName ({}), "Karvex Distortion");
    EXPECT_EQ (PluginProcessorEditor::signInClientName (juce::String::repeatedString ("h", 200)).length(),
               120);
}
