#include "services/ArtistSettings.h"
#include "services/community/CommunityCatalogStore.h"
#include "services/community/ZarvelAuthStore.h"
#include "services/community/ZarvelCommunityClient.h"
#include "support/EditorHarness.h"
#include "support/FakeCommunityFixture.h"
#include "support/PresetBrowserFixture.h"
#include "support/UploadPayloadPreset.h"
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
        auto script = std::make_unique<juce::DynamicObject>();
        script->setProperty ("method", "POST");
        script->setProperty ("path", "/api/upload");
        script->setProperty ("status", status);
        script->setProperty ("body", body);
        service->script (juce::JSON::toString (juce::var (script.release())));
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
    EXPECT_EQ (storedHandleAfterProfile(), "newuser");
    EXPECT_EQ (Gui::loadArtistName(), "Ada Lovelace");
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
