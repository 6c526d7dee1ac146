/*
 * Runs the device-code sign-in as the editor does: the real community client over HTTP against the
 * fake service, the auth store over this user's secret store inside a temporary home, and the
 * dialog in its overlay with a recording opener and clipboard. A long service interval keeps the
 * dialog's timer idle, so a poll is sent only when a test calls timerCallback itself. The fake
 * service can hold a reply until it is released, which lets tests stage races. Tests cover
 * approval, an approval that cannot be saved, layout and rendering, interval limits, each poll
 * reply, cancels and deletions racing replies, and which verification links may be opened.
 */
#include "services/community/JuceHttpTransport.h"
#include "services/community/SecretStore.h"
#include "services/community/SignInLink.h"
#include "services/community/ZarvelAuthStore.h"
#include "services/community/ZarvelCommunityClient.h"
#include "support/ComponentImages.h"
#include "support/FakeCommunityFixture.h"
#include "support/MouseDriver.h"
#include "support/ScopedHome.h"
#include "ui/kit/ColorTokens.h"
#include "ui/presets/DeviceAuthOverlay.h"
#include "ui/presets/VerificationLink.h"

#include <gtest/gtest.h>

using Gui::DeviceAuthDialog;
using Gui::DeviceAuthOverlay;
using test_support::Deliveries;
using test_support::pumpUntil;

namespace
{
// The two statuses the tests wait on: the first while polling, the second before the code request
// is answered.
const juce::String waiting { "Waiting for approval..." };
const juce::String requesting { "Requesting code..." };

// Records each target in an array the fixture owns and reports success; the array must outlive the
// opener.
struct RecordingOpener : Gui::ExternalOpener
{
    explicit RecordingOpener (juce::StringArray& opened)
        : opened (opened)
    {
    }
    bool open (const juce::String& target) override
    {
        opened.add (target);
        return true;
    }
    juce::StringArray& opened;
};

// Records each copied text in the fixture's array.
struct RecordingClipboard : Gui::TextClipboard
{
    explicit RecordingClipboard (juce::StringArray& copied)
        : copied (copied)
    {
    }
    void copyText (const juce::String& text) override { copied.add (text); }
    juce::StringArray& copied;
};

// The user's real secret store, telling the test each time a secret is written.
struct WatchedSecretStore : Service::SecretStore
{
    WatchedSecretStore (std::unique_ptr<Service::SecretStore> store, std::function<void()> watcher)
        : inner (std::move (store))
        , onStore (std::move (watcher))
    {
    }
    bool store (const juce::String& key, const juce::String& value) override
    {
        onStore();
        return inner->store (key, value);
    }
    std::optional<juce::String> load (const juce::String& key) override { return inner->load (key); }
    bool remove (const juce::String& key) override { return inner->remove (key); }
    void runExclusively (const std::function<void()>& section) override { inner->runExclusively (section); }

    std::unique_ptr<Service::SecretStore> inner;
    std::function<void()> onStore;
};

// The sign-in as the editor runs it: the real client against the fake service, joined to the real
// auth store over this user's secrets in a home of the test's own, and the dialog in its overlay.
class DeviceSignInDialog : public test_support::FakeCommunityTest
{
protected:
    // The home is in place before the store is created, so the secrets go under it. The watcher
    // records whether the client already had a session at the moment the token was written.
    void SetUp() override
    {
        FakeCommunityTest::SetUp();
        home = std::make_unique<test_support::ScopedHome>();
        store = std::make_unique<Service::ZarvelAuthStore> (std::make_unique<WatchedSecretStore> (
            Service::createSecretStore(),
            [this] { events.add (client->isSessionActive() ? "token stored, signed in" : "token stored"); }));
        client =
            std::make_unique<Service::ZarvelCommunityClient> (std::make_unique<Service::JuceHttpTransport>());
        Service::connectSignIn (*client, *store, {});
        // Polls are ticked by hand: a timer that fires on its own would send polls of its own.
        service->seed (R"({"deviceInterval": 600})");
        openOverlay();
    }

    // Destroys in reverse order of creation, the overlay first, since it was given references to
    // the client and the store.
    void TearDown() override
    {
        overlay.reset();
        client.reset();
        store.reset();
        home.reset();
    }

    // Replaces any earlier overlay with a fresh one, so a test can begin the exchange again;
    // finishes is cleared but opened and copied are not.
    void openOverlay()
    {
        overlay = std::make_unique<DeviceAuthOverlay> (*client, *store, "Karvex Distortion test");
        overlay->setSize (800, 600);
        dialog().setOpener (std::make_unique<RecordingOpener> (opened));
        dialog().setClipboard (std::make_unique<RecordingClipboard> (copied));
        finishes.clear();
        dialog().onFinished = [this] (bool approved) { finishes.push_back (approved); };
    }

    DeviceAuthDialog& dialog() { return overlay->getDialog(); }

    // Starts the exchange and waits for the service's answer.
    void startAndWait()
    {
        dialog().start();
        // The status leaves "Requesting code..." once the start reply, success or failure, has
        // been handled.
        ASSERT_TRUE (pumpUntil ([this] { return dialog().getStatus() != requesting; }, 30000));
    }

    // One timer tick, and the wait for its reply.
    void tickAndWait()
    {
        dialog().timerCallback();
        ASSERT_TRUE (pumpUntil ([this] { return !dialog().isAwaitingPollReply(); }, 30000));
    }

    void click (juce::Component& target)
    {
        test_support::MouseDriver mouse (*overlay);
        // Clicks the target's centre in overlay coordinates, so the press goes through the
        // overlay's hit-testing as a user's would.
        mouse.click (overlay->getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat());
    }

    // What a browser does with the verification page; true when the service approved the code.
    static bool approveInBrowser (const juce::String& link)
    {
        // Fetches the page directly; the fake service answers "Approved" when it approves the
        // code.
        juce::WebInputStream stream (juce::URL::createWithoutParsing (link), false);
        return stream.connect (nullptr) && stream.readEntireStreamAsString() == "Approved";
    }

    juce::String verifyLink() const
    {
        // Matches what Open sends when the service's verification URL is its own /verify page.
        return service->getBaseUrl() + "/verify?code=" + overlay->getDialog().getShownCode();
    }

    // Every job the client had queued before this one has been run and delivered once it returns:
    // the worker runs them in order and their results reach the message thread in that order.
    void waitForClientToCatchUp()
    {
        Deliveries<Service::DeviceAuthPollResult> barrier;
        // The barrier is itself a poll, which pollsSent counts.
        client->pollDeviceAuth ("barrier", barrier.completion());
        ASSERT_TRUE (barrier.waitForCount (1));
    }

    // A tick whose poll the service holds until `holdName` is released.
    void tickWithReplyHeld (const juce::String& holdName)
    {
        // Scripts the next poll to be held, then waits until the service has seen it. pollsSent
        // counts every poll so far, so this expects none to have been sent before.
        service->script (R"({"method": "POST", "path": "/api/auth/device/poll", "hold": ")" + holdName
                         + "\"}");
        dialog().timerCallback();
        ASSERT_TRUE (test_support::waitFor ([this] { return pollsSent() == 1; }, 30000));
    }

    int pollsSent()
    {
        int count = 0;
        for (const auto& request : service->requests())
            count += request["path"].toString() == "/api/auth/device/poll" ? 1 : 0;
        return count;
    }

    void scriptStartReply (const juce::String& userCode, const juce::String& verificationUrl,
                           const juce::String& intervalField = R"(, "intervalSeconds": 600)")
    {
        // JSON::toString quotes and escapes the code and the URL. intervalField defaults to 600
        // seconds so the dialog's own timer stays idle, and an empty field leaves the interval
        // out.
        service->script (
            R"({"method": "POST", "path": "/api/auth/device", "body": {"deviceCode": "dev-1", "userCode": )"
            + juce::JSON::toString (userCode) + R"(, "verificationUrl": )"
            + juce::JSON::toString (verificationUrl) + intervalField + "}}");
    }

    std::unique_ptr<test_support::ScopedHome> home;
    std::unique_ptr<Service::ZarvelAuthStore> store;
    std::unique_ptr<Service::ZarvelCommunityClient> client;
    std::unique_ptr<DeviceAuthOverlay> overlay;
    juce::StringArray events, opened, copied;
    std::vector<bool> finishes;
};

TEST_F (DeviceSignInDialog, ANewUserSignsInThroughTheVerificationPage)
{
    // Before start, the status already reads "Requesting code..." and the copy and open buttons
    // are disabled.
    EXPECT_EQ (dialog().getStatus(), requesting);
    EXPECT_FALSE (dialog().getCopyButton().isEnabled());
    EXPECT_FALSE (dialog().getOpenButton().isEnabled());

    startAndWait();
    EXPECT_EQ (dialog().getStatus(), waiting);
    // The fake service's codes are "KXD-" followed by four characters.
    EXPECT_TRUE (dialog().getShownCode().matchesWildcard ("KXD-????", false)) << dialog().getShownCode();
    ASSERT_TRUE (dialog().getCopyButton().isEnabled());
    ASSERT_TRUE (dialog().getOpenButton().isEnabled());

    click (dialog().getCopyButton());
    EXPECT_EQ (copied, juce::StringArray (dialog().getShownCode()));
    click (dialog().getOpenButton());
    ASSERT_EQ (opened, juce::StringArray (verifyLink()));

    tickAndWait();
    EXPECT_EQ (dialog().getStatus(), waiting) << "not approved yet";
    EXPECT_TRUE (finishes.empty());

    ASSERT_TRUE (approveInBrowser (opened[0]));
    tickAndWait();
    EXPECT_EQ (dialog().getStatus(), "Approved.");
    EXPECT_TRUE (dialog().isSignInSaved());
    EXPECT_EQ (finishes, std::vector<bool> { true });
    EXPECT_EQ (events, juce::StringArray ("token stored")) << "kept before the client is signed in";
    EXPECT_TRUE (client->isSessionActive());
    EXPECT_TRUE (store->getRefreshToken().isNotEmpty());
    EXPECT_FALSE (dialog().isTimerRunning());

    // The client's session is the one the service issued.
    Deliveries<Service::ProfileResult> profile;
    client->fetchProfile (profile.completion());
    ASSERT_TRUE (profile.waitForCount (1));
    EXPECT_EQ (profile.results[0].handle, "newuser") << profile.results[0].error;

    // A later Cancel or press beside the dialog changes nothing.
    dialog().cancel();
    test_support::MouseDriver (*overlay).click ({ 5.0f, 5.0f });
    EXPECT_EQ (dialog().getStatus(), "Approved.");
    EXPECT_EQ (finishes, std::vector<bool> { true });
}

// A full or read-only disk, or a file where the secrets folder goes: the approval still signs this
// session in, but the dialog does not call that done, since the next session will be signed out.
TEST_F (DeviceSignInDialog, AnApprovalThatCannotBeStoredSaysTheSignInLastsThisSessionOnly)
{
    // Replacing the secrets folder with a plain file makes every later secret write fail.
    const auto secrets = Service::secretsFolder();
    ASSERT_TRUE (secrets.deleteRecursively());
    ASSERT_TRUE (secrets.replaceWithText ("not a folder"));

    startAndWait();
    ASSERT_TRUE (approveInBrowser (verifyLink()));
    tickAndWait();

    EXPECT_EQ (dialog().getStatus(), "Signed in for this session only: your sign-in could not be saved");
    EXPECT_FALSE (dialog().isSignInSaved());
    EXPECT_EQ (finishes, std::vector<bool> { true });
    EXPECT_EQ (events, juce::StringArray ("token stored")) << "it was tried";
    EXPECT_TRUE (client->isSessionActive());
    EXPECT_TRUE (store->hasRefreshToken()) << "kept for this session";
    EXPECT_FALSE (Service::ZarvelAuthStore (Service::createSecretStore()).hasRefreshToken())
        << "the next session finds none";
    for (const float scale : { 1.0f, 2.0f })
        test_support::saveImage (test_support::renderComponent (*overlay, scale),
                                 "device-auth-dialog-not-saved-" + juce::String ((int) scale) + "x");
}

TEST_F (DeviceSignInDialog, TheButtonRowSharesTheContentWidthAndTheOverlayCentresTheDialog)
{
    // Centred in the 800 x 600 overlay: (800 - 420) / 2 = 190 and (600 - 280) / 2 = 160.
    EXPECT_EQ (dialog().getBounds(), juce::Rectangle<int> (190, 160, 420, 280));
    // At 420 x 280 the content is 420 - 48 = 372 wide. Less two gaps of 4 that leaves 364, split
    // 121, 121 and 122 with the remainder on Cancel, giving x = 24, 149 and 274; the row sits at
    // 280 - 24 - 28 = 228. At 54 x 60 the content is 6 wide, so the first gap takes 4, the second
    // the 2 left, and the height is 60 - 48 = 12.
    const struct
    {
        int width, height;
        juce::Rectangle<int> copy, open, cancel;
    } rows[] = {
        { 420, 280, { 24, 228, 121, 28 }, { 149, 228, 121, 28 }, { 274, 228, 122, 28 } },
        // Narrower than the two gaps: the thirds are empty and the second gap gets what is left.
        { 54, 60, { 24, 24, 0, 12 }, { 28, 24, 0, 12 }, { 30, 24, 0, 12 } },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.width) + " x " + juce::String (row.height));
        dialog().setSize (row.width, row.height);
        EXPECT_EQ (dialog().getCopyButton().getBounds(), row.copy);
        EXPECT_EQ (dialog().getOpenButton().getBounds(), row.open);
        EXPECT_EQ (dialog().getCancelButton().getBounds(), row.cancel);
    }

    const struct
    {
        ui_core::TextButton& button;
        const char* name;
        const char* caption;
    } buttons[] = { { dialog().getCopyButton(), "deviceAuthCopy", "Copy code" },
                    { dialog().getOpenButton(), "deviceAuthOpen", "Open browser" },
                    { dialog().getCancelButton(), "deviceAuthCancel", "Cancel" } };
    // Each button's tooltip repeats its caption.
    for (const auto& b : buttons)
    {
        EXPECT_EQ (b.button.getName(), b.name);
        EXPECT_EQ (b.button.getText(), b.caption);
        EXPECT_EQ (b.button.getTooltip(), b.caption);
    }

    dialog().setSize (420, 280);
    // In 500 x 300 the dialog sits at (500 - 420) / 2 = 40 and (300 - 280) / 2 = 10. A 0 x 0
    // dialog gets 420 x 280 again and is centred at 290, 210 in 1000 x 700.
    overlay->setSize (500, 300);
    EXPECT_EQ (dialog().getBounds(), juce::Rectangle<int> (40, 10, 420, 280));
    dialog().setSize (0, 0);
    overlay->setSize (1000, 700);
    EXPECT_EQ (dialog().getBounds(), juce::Rectangle<int> (290, 210, 420, 280)) << "a dialog without a size";
}

TEST_F (DeviceSignInDialog, RendersWaitingWithACode)
{
    startAndWait();
    ASSERT_EQ (dialog().getStatus(), waiting);
    const auto& palette = ui_core::tokens::colors();
    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        const auto image = test_support::renderComponent (dialog(), scale);
        test_support::saveImage (image, "device-auth-dialog-waiting-" + juce::String ((int) scale) + "x");
        // The image is the dialog's size times the scale. Its corner pixel is transparent, and a
        // pixel near the left edge at mid height matches palette[1].
        EXPECT_EQ (image.getWidth(), (int) (420 * scale));
        EXPECT_EQ (image.getHeight(), (int) (280 * scale));
        EXPECT_EQ (test_support::pixelAt (image, 0, 0).getAlpha(), 0) << "rounded corner";
        EXPECT_TRUE (test_support::coloursNear (
            test_support::pixelAt (image, (int) (10 * scale), (int) (140 * scale)), palette[1]));
    }

    // The code is drawn where the placeholder was.
    const auto withCode = test_support::renderComponent (dialog());
    // A fresh, unstarted overlay shows the placeholder in the code's place.
    openOverlay();
    const auto placeholder = test_support::renderComponent (dialog());
    EXPECT_FALSE (test_support::sameImages (withCode, placeholder));
}

TEST_F (DeviceSignInDialog, ThePollIntervalIsTheServicesWithinTwoToSixtySeconds)
{
    const struct
    {
        const char* name;
        const char* seed;          // the fake service's own reply with this interval
        const char* intervalField; // else a scripted reply with this field
        int expectedMs;
    } rows[] = {
        { "7", R"({"deviceInterval": 7})", nullptr, 7000 },
        { "1", R"({"deviceInterval": 1})", nullptr, 2000 },
        { "none in the reply", nullptr, "", 2000 },
        { "0", nullptr, R"(, "intervalSeconds": 0)", 2000 },
        { "-3", nullptr, R"(, "intervalSeconds": -3)", 2000 },
        // Its period in milliseconds would not fit an int.
        { "2147484", nullptr, R"(, "intervalSeconds": 2147484)", 60000 },
    };
    // 7 s gives 7000 ms. A 1 s interval, a missing one, 0 and -3 all become the 2000 ms floor.
    // 2147484 s would be 2147484000 ms, past the largest int, 2147483647, and is capped at 60000.
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        if (row.seed != nullptr)
            service->seed (row.seed);
        else
            scriptStartReply ("KXD-1", service->getBaseUrl() + "/verify", row.intervalField);
        openOverlay();
        startAndWait();
        EXPECT_EQ (dialog().getStatus(), waiting);
        EXPECT_TRUE (dialog().isTimerRunning());
        EXPECT_EQ (dialog().getTimerInterval(), row.expectedMs);
    }
}

TEST_F (DeviceSignInDialog, EachPollReplyHasItsEffectAndAnErrorKeepsPolling)
{
    const struct
    {
        const char* name;
        const char* script; // a canned poll reply; none: the service's own "pending"
        const char* status;
        std::vector<bool> finishes;
    } rows[] = {
        { "pending", nullptr, "Waiting for approval...", {} },
        { "expired", R"({"body": {"status": "expired"}})", "Code expired. Please try again.", { false } },
        { "denied", R"({"body": {"status": "denied"}})", "Authorization denied.", { false } },
        { "error", R"({"status": 500, "body": {"errorCode": "boom"}})", "Error: HTTP 500", {} },
    };
    // All rows share one service but each starts a fresh overlay, so the overlay left running
    // after the loop is the error row's, still polling.
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        openOverlay();
        startAndWait();
        if (row.script != nullptr)
        {
            // Adds the method and path so the script applies to the poll request.
            auto script = juce::JSON::parse (row.script);
            script.getDynamicObject()->setProperty ("method", "POST");
            script.getDynamicObject()->setProperty ("path", "/api/auth/device/poll");
            service->script (juce::JSON::toString (script));
        }
        tickAndWait();
        EXPECT_EQ (dialog().getStatus(), row.status);
        EXPECT_EQ (finishes, row.finishes);
        // The timer stops exactly when the dialog has finished.
        EXPECT_EQ (dialog().isTimerRunning(), row.finishes.empty());
        EXPECT_FALSE (client->isSessionActive());
    }

    // After the error the exchange goes on: an approval still completes it.
    ASSERT_TRUE (approveInBrowser (verifyLink()));
    tickAndWait();
    EXPECT_EQ (dialog().getStatus(), "Approved.");
    EXPECT_EQ (finishes, std::vector<bool> { true });
    EXPECT_TRUE (client->isSessionActive());
}

TEST_F (DeviceSignInDialog, AnApprovalArrivingAfterCancelSignsNothingIn)
{
    startAndWait();
    ASSERT_TRUE (approveInBrowser (verifyLink()));
    // The service has already approved the code, so the held reply will be an approval.
    tickWithReplyHeld ("late");

    click (dialog().getCancelButton());
    EXPECT_EQ (dialog().getStatus(), "Cancelled.");
    EXPECT_EQ (finishes, std::vector<bool> { false });

    service->release ("late"); // answered as approved
    ASSERT_TRUE (pumpUntil ([this] { return !dialog().isAwaitingPollReply(); }, 30000));
    // Once the late approval has been handled, the cancel stands: no second finish, no token
    // written and no session.
    EXPECT_EQ (finishes, std::vector<bool> { false });
    EXPECT_EQ (dialog().getStatus(), "Cancelled.");
    EXPECT_TRUE (events.isEmpty());
    EXPECT_TRUE (store->getRefreshToken().isEmpty());
    EXPECT_FALSE (client->isSessionActive());
}

TEST_F (DeviceSignInDialog, TicksWhileAPollIsOutstandingSendNothing)
{
    startAndWait();
    tickWithReplyHeld ("slow");
    for (int tick = 0; tick < 3; ++tick)
        dialog().timerCallback();
    service->release ("slow");
    // The barrier makes sure any poll those ticks sent would already be counted.
    waitForClientToCatchUp();
    EXPECT_EQ (pollsSent(), 2) << "the dialog's one poll and the barrier";
    EXPECT_FALSE (dialog().isAwaitingPollReply());

    // With the reply in, the next tick polls again.
    dialog().timerCallback();
    waitForClientToCatchUp();
    // The new poll and a second barrier bring the count to 4.
    EXPECT_EQ (pollsSent(), 4);
}

TEST_F (DeviceSignInDialog, AReplyForADeletedOverlayIsDropped)
{
    startAndWait();
    ASSERT_TRUE (approveInBrowser (verifyLink()));
    tickWithReplyHeld ("gone");

    // The overlay is deleted while its poll is held; the approval that follows must reach no
    // callback, store or session.
    overlay.reset();
    service->release ("gone");
    waitForClientToCatchUp();
    EXPECT_TRUE (finishes.empty());
    EXPECT_TRUE (events.isEmpty());
    EXPECT_FALSE (client->isSessionActive());
}

TEST_F (DeviceSignInDialog, OpenSendsTheUserOnlyToAnAllowedPageWithTheCodeEscaped)
{
    // Characters other than letters, digits and - _ . ~ are percent-encoded, a space as %20 and /
    // as %2F.
    EXPECT_EQ (Gui::makeVerificationLink ("https://example.com/device", "KXD-0042_x.y~z"),
               "https://example.com/device?code=KXD-0042_x.y~z");
    EXPECT_EQ (Gui::makeVerificationLink ("https://example.com/device", "AB CD/1"),
               "https://example.com/device?code=AB%20CD%2F1");
    EXPECT_EQ (Gui::makeVerificationLink ("https://example.com/device", "a&b=c?(d)"),
               "https://example.com/device?code=a%26b%3Dc%3F%28d%29");

    // Refused links are plain http to another host, a URL naming localhost only as user info
    // before @, a javascript: URL and an empty one. For these the dialog keeps Open disabled and a
    // click opens nothing.
    const struct
    {
        juce::String url;
        bool allowed;
    } rows[] = {
        { "https://community.zarvel-instruments.com/device", true },
        { service->getBaseUrl() + "/verify", true },
        { "http://example.com/verify", false },
        { "http://localhost@example.com/verify", false },
        { "javascript:alert(1)", false },
        { "", false },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.url);
        EXPECT_EQ (Gui::makeVerificationLink (row.url, "AB CD/1").isNotEmpty(), row.allowed);

        scriptStartReply ("AB CD/1", row.url);
        openOverlay();
        // opened is cleared here because openOverlay keeps it.
        opened.clear();
        startAndWait();
        EXPECT_EQ (dialog().getOpenButton().isEnabled(), row.allowed) << dialog().getStatus();
        click (dialog().getOpenButton());
        EXPECT_EQ (opened,
                   row.allowed ? juce::StringArray (row.url + "?code=AB%20CD%2F1") : juce::StringArray());
    }
}

TEST_F (DeviceSignInDialog, AFailedCodeRequestWaitsForCancelOrAPressBesideTheDialog)
{
    // The code request is scripted to fail with status 503.
    service->script (R"({"method": "POST", "path": "/api/auth/device", "status": 503, "count": 2})");
    startAndWait();
    // The status adds the failure's detail after the fixed prefix.
    EXPECT_TRUE (dialog().getStatus().startsWith ("Could not request code: ")) << dialog().getStatus();
    EXPECT_GT (dialog().getStatus().length(), juce::String ("Could not request code: ").length());
    EXPECT_FALSE (dialog().getCopyButton().isEnabled());
    EXPECT_FALSE (dialog().isTimerRunning());
    click (dialog().getCopyButton());
    EXPECT_TRUE (copied.isEmpty());
    EXPECT_TRUE (finishes.empty());

    click (dialog().getCancelButton());
    EXPECT_EQ (dialog().getStatus(), "Cancelled.");
    EXPECT_EQ (finishes, std::vector<bool> { false });

    // A second exchange shows the overlay's rule. (200, 300) lies inside the dialog at (190, 160,
    // 420, 280) and is ignored, while (5, 595) lies outside and cancels.
    openOverlay();
    startAndWait();
    test_support::MouseDriver mouse (*overlay);
    mouse.click ({ 200.0f, 300.0f }); // inside the dialog, on no control
    EXPECT_TRUE (finishes.empty());
    mouse.click ({ 5.0f, 595.0f });
    EXPECT_EQ (dialog().getStatus(), "Cancelled.");
    EXPECT_EQ (finishes, std::vector<bool> { false });
}

TEST_F (DeviceSignInDialog, ACodeArrivingAfterCancelStartsNoPolling)
{
    // The code reply is held so that Cancel comes while the request is still out.
    service->script (R"({"method": "POST", "path": "/api/auth/device", "hold": "code"})");
    dialog().start();
    ASSERT_TRUE (test_support::waitFor ([this] { return service->requests().size() == 1; }, 30000));
    dialog().cancel();
    service->release ("code");
    // The barrier ensures the released code reply has reached the dialog before the checks.
    waitForClientToCatchUp();
    EXPECT_EQ (dialog().getStatus(), "Cancelled.");
    // The late code is neither shown nor polled for, and the dialog finishes only once.
    EXPECT_TRUE (dialog().getShownCode().isEmpty());
    EXPECT_FALSE (dialog().isTimerRunning());
    EXPECT_EQ (finishes, std::vector<bool> { false });
}
} // namespace
