#include "services/community/HttpTransport.h"
#include "support/ComponentImages.h"
#include "support/EditorHarness.h"
#include "support/FakeCommunityFixture.h"
#include "support/FakeXdgOpen.h"
#include "support/MouseDriver.h"
#include "support/ProcessThreads.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>

using test_support::pumpUntil;
using test_support::threadsNamed;

namespace
{
const juce::String versionPath { "/api/plugins/karvex-distortion/version" };
const juce::String checking { "Checking for updates..." };
const juce::String offline { "Unable to check for updates.\nPlease check your internet connection." };
const juce::String unparsable { "Unable to parse update information from server." };

// The editor of a fresh processor whose update check asks the fake service.
struct EditorUpdateCheck : test_support::FakeCommunityTest
{
    std::unique_ptr<test_support::EditorHarness> harness;
    PluginProcessorEditor* editor = nullptr;

    void SetUp() override
    {
        FakeCommunityTest::SetUp();
        harness = std::make_unique<test_support::EditorHarness> (false);
        editor = &harness->createEditorIfNeeded();
        editor->setUpdateCheckBaseUrl (service->getBaseUrl());
    }

    void TearDown() override { harness.reset(); }

    void scriptVersionReply (const juce::String& body, int delayMs = 0)
    {
        auto script = std::make_unique<juce::DynamicObject>();
        script->setProperty ("method", "GET");
        script->setProperty ("path", versionPath);
        script->setProperty ("status", 200);
        script->setProperty ("body", body);
        script->setProperty ("delayMs", delayMs);
        service->script (juce::JSON::toString (juce::var (script.release())));
    }

    kxd::update_check::UpdateCheckDialog* dialog() const
    {
        auto* overlay = editor->getUpdateOverlay();
        return overlay != nullptr ? &overlay->getDialog() : nullptr;
    }

    // Runs a check and waits for its answer to be shown.
    void checkAndWait()
    {
        // The thread that posted the last answer may still be ending; a check starts only after.
        ASSERT_TRUE (test_support::waitFor ([this] { return !checkRunning(); }, 30000));
        editor->checkForUpdates();
        ASSERT_NE (dialog(), nullptr);
        ASSERT_TRUE (
            pumpUntil ([this] { return dialog() != nullptr && dialog()->getMessage() != checking; }, 30000));
    }

    bool checkRunning() const
    {
        auto* thread = editor->getUpdateCheckThread();
        return thread != nullptr && thread->isThreadRunning();
    }

    int versionRequests() const
    {
        int count = 0;
        for (const auto& request : service->requests())
            count += request["path"].toString() == versionPath ? 1 : 0;
        return count;
    }
};
} // namespace

// Each reply the server may send, as the user sees it: title, message, change lines and whether
// Download is offered.
TEST_F (EditorUpdateCheck, ShowsEachReplyAsItsOutcome)
{
    test_support::TempFolder scratch ("kxd-update-scratch");
    const auto smuggled = scratch.file ("smuggled");
    const juce::String newer { "A new version is available: v" };
    const juce::String upToDate { "You are running the latest version. (v1.2.4)" };
    const struct
    {
        juce::String body;
        juce::String title;
        juce::String message;
        int changeLines;
        bool download;
    } rows[] = {
        { R"({"version": "1.3.0", "downloadWindows": "https://example.com/k.zip", "changes": ["A", "B"]})",
          "Update Available", newer + "1.3.0\nYou have: v1.2.4", 2, true },
        { R"({"version": "1.3.0", "downloadWindows": "", "changes": ["A", "B"]})", "Update Available",
          newer + "1.3.0\nYou have: v1.2.4", 2, false },
        { R"({"version": "1.2.4", "downloadWindows": "https://example.com/k.zip", "changes": ["A"]})",
          "You're Up to Date", upToDate, 0, true },
        { R"({"version": "1.2.10", "changes": "not a list"})", "Update Available",
          newer + "1.2.10\nYou have: v1.2.4", 0, false },
        { R"({"version": 2})", "Update Available", newer + "2\nYou have: v1.2.4", 0, false },
        { R"({"version": "1.2"})", "You're Up to Date", upToDate, 0, false },
        { R"(["1.3.0"])", "Update Check", unparsable, 0, false },
        { "<html><body>502 Bad Gateway</body></html>", "Update Check", unparsable, 0, false },
        { R"({"version": ""})", "Update Check", unparsable, 0, false },
        { R"({"version": ")" + juce::String::repeatedString ("1.", 150000) + "\"}", "Update Check",
          unparsable, 0, false },
        // Addresses a shell or the browser would run: never offered.
        { R"({"version": "1.3.0", "downloadWindows": "https://x/$(touch )" + smuggled.getFullPathName()
              + ")\"}",
          "Update Available", newer + "1.3.0\nYou have: v1.2.4", 0, false },
        { R"j({"version": "1.3.0", "downloadWindows": "javascript:alert(1)"})j", "Update Available",
          newer + "1.3.0\nYou have: v1.2.4", 0, false },
        { R"({"version": "1.3.0", "downloadWindows": "http://example.com/k.zip"})", "Update Available",
          newer + "1.3.0\nYou have: v1.2.4", 0, false },
    };
    test_support::FakeXdgOpen opener;
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.body.substring (0, 200));
        scriptVersionReply (row.body);
        checkAndWait();
        auto* shown = dialog();
        ASSERT_NE (shown, nullptr);
        EXPECT_EQ (shown->getTitle(), row.title);
        EXPECT_EQ (shown->getMessage(), row.message);
        EXPECT_EQ (shown->getChanges().size(), row.changeLines);
        EXPECT_EQ (shown->getDownloadButton().isVisible(), row.download);
        if (!row.download)
            shown->getDownloadButton().triggerClick(); // a hidden button's click opens nothing either
        shown->getCloseButton().triggerClick();
        ASSERT_TRUE (pumpUntil ([this] { return editor->getUpdateOverlay() == nullptr; }));
    }
    EXPECT_FALSE (smuggled.exists());
    EXPECT_FALSE (opener.hasRun()) << opener.arguments().joinIntoString ("|");
    EXPECT_EQ (versionRequests(), (int) std::size (rows));
}

// A reply at the transfer's cap listing 50,000 changes: the dialog stays inside the editor, shows
// the first lines that fit and counts the others on one line.
TEST_F (EditorUpdateCheck, AReplyAtTheSizeCapKeepsTheDialogInsideTheEditor)
{
    juce::Array<juce::var> changes;
    for (int i = 0; i < 50000; ++i)
        changes.add ("Change " + juce::String (i + 1).paddedLeft ('0', 5) + ": steadier oversampling");
    auto body = std::make_unique<juce::DynamicObject>();
    body->setProperty ("version", "1.3.0");
    body->setProperty ("changes", changes);
    const auto reply = juce::JSON::toString (juce::var (body.release()), true);
    ASSERT_GT (reply.getNumBytesAsUTF8(), 1500000u);
    ASSERT_LE (reply.getNumBytesAsUTF8(), (size_t) Service::HttpResponse::maxBodyBytes);
    scriptVersionReply (reply);
    checkAndWait();

    auto* shown = dialog();
    ASSERT_NE (shown, nullptr);
    EXPECT_EQ (shown->getTitle(), "Update Available");
    EXPECT_EQ (shown->getChanges().size(), 50);
    EXPECT_GT (shown->getShownChangeCount(), 0);
    EXPECT_EQ (shown->getShownChangeCount() + shown->getMoreChangeCount(), 50000);
    const auto inEditor = editor->getLocalArea (shown, shown->getLocalBounds());
    EXPECT_TRUE (editor->getLocalBounds().reduced (24).contains (inEditor))
        << inEditor.toString() << " in " << editor->getLocalBounds().toString();
    for (const auto scale : { 1.0f, 2.0f })
        test_support::saveImage (test_support::renderComponent (*editor, scale),
                                 "editor-update-dialog-at-cap-" + juce::String (scale, 0) + "x");
}

// The opener gets the address as its one argument, as it came: a query string (whose '&' a shell
// would take as a command separator) arrives whole.
TEST_F (EditorUpdateCheck, DownloadHandsTheAddressToTheOpenerAndKeepsTheDialog)
{
    for (const juce::String url :
         { "https://example.com/karvex-1.3.0.zip", "https://example.com/get?os=win&v=1.3.0&arch=x64#notes" })
    {
        SCOPED_TRACE (url);
        scriptVersionReply (R"({"version": "1.3.0", "downloadWindows": ")" + url + R"("})");
        test_support::FakeXdgOpen opener;
        checkAndWait();
        ASSERT_TRUE (dialog()->getDownloadButton().isVisible());
        dialog()->getDownloadButton().triggerClick();
        ASSERT_TRUE (pumpUntil ([&opener] { return opener.hasRun(); }, 30000));
        EXPECT_EQ (opener.arguments(), juce::StringArray ("1", url));
        ASSERT_NE (dialog(), nullptr);
        dialog()->getCloseButton().triggerClick();
        ASSERT_TRUE (pumpUntil ([this] { return editor->getUpdateOverlay() == nullptr; }));
    }
}

// Nothing came back: the connection message, from an empty body and from a server that is gone.
TEST_F (EditorUpdateCheck, NoReplyShowsTheConnectionMessage)
{
    scriptVersionReply ("");
    checkAndWait();
    EXPECT_EQ (dialog()->getMessage(), offline);
    dialog()->getCloseButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([this] { return editor->getUpdateOverlay() == nullptr; }));

    editor->setUpdateCheckBaseUrl (test_support::FakeCommunityService::closedPortUrl());
    checkAndWait();
    EXPECT_EQ (dialog()->getTitle(), "Update Check");
    EXPECT_EQ (dialog()->getMessage(), offline);
}

TEST_F (EditorUpdateCheck, AReplyAfterTheDialogClosedIsDroppedAndOneCheckRunsAtATime)
{
    service->script (R"({"method": "GET", "path": ")" + versionPath + R"(", "hold": "late"})");
    editor->checkForUpdates();
    auto* first = editor->getUpdateOverlay();
    ASSERT_NE (first, nullptr);
    ASSERT_TRUE (test_support::waitFor ([this] { return versionRequests() == 1; }, 30000));

    editor->checkForUpdates(); // still running: no second overlay, no second request
    EXPECT_EQ (editor->getUpdateOverlay(), first);

    // A press beside the dialog closes it.
    test_support::MouseDriver mouse (*first);
    mouse.click ({ 2.0f, 2.0f });
    ASSERT_TRUE (pumpUntil ([this] { return editor->getUpdateOverlay() == nullptr; }));
    editor->checkForUpdates();
    EXPECT_EQ (editor->getUpdateOverlay(), nullptr) << "the first check still runs";

    scriptVersionReply (R"({"version": "9.0.0"})"); // would show as an update if it were shown
    service->release ("late");
    ASSERT_TRUE (test_support::waitFor ([this] { return !checkRunning(); }, 30000));
    // Posted after the thread ended, so it runs after the late answer's call.
    bool drained = false;
    juce::MessageManager::callAsync ([&drained] { drained = true; });
    ASSERT_TRUE (pumpUntil ([&drained] { return drained; }));
    EXPECT_EQ (editor->getUpdateOverlay(), nullptr);
    EXPECT_EQ (versionRequests(), 1);

    checkAndWait(); // the finished thread makes way for a new check
    EXPECT_EQ (dialog()->getTitle(), "Update Available");
}

// A server that never answers must not hold the host's window open: closing cuts the request
// short instead of waiting for it or killing the thread.
TEST_F (EditorUpdateCheck, ClosingTheEditorCutsAHangingRequestShort)
{
    service->script (R"({"method": "GET", "path": ")" + versionPath + R"(", "hold": "never"})");
    editor->checkForUpdates();
    ASSERT_TRUE (test_support::waitFor ([this] { return versionRequests() == 1; }, 30000));
    ASSERT_EQ (threadsNamed ("UpdateCheck"), 1);
    const auto started = std::chrono::steady_clock::now();
    harness->closeEditor();
    EXPECT_LT (std::chrono::steady_clock::now() - started, std::chrono::seconds (10));
    // Ended, not let go still waiting for the answer that the service still holds back.
    EXPECT_TRUE (test_support::waitFor ([] { return threadsNamed ("UpdateCheck") == 0; }, 30000));
    service->release ("never");
}
