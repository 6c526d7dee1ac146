#pragma once

#include "services/community/DeviceAuthPollResult.h"
#include "services/community/DeviceAuthStartResult.h"
#include "ui/kit/TextButton.h"
#include "ui/presets/ExternalOpener.h"
#include "ui/presets/TextClipboard.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Service
{
class ZarvelAuthStore;
class ZarvelCommunityClient;
} // namespace Service

namespace Gui
{
// Signs the plug-in in by the device-code method: asks the service for a user code, shows it with
// buttons to copy it and to open the verification page, and polls until the service reports the
// request approved, denied or expired. An approval keeps the refresh token in the auth store and
// then gives the client its session; when the store cannot write it, the dialog says the sign-in
// lasts for this session only. 420 x 280 when built.
//
// Replies reach the dialog through weak references, so those arriving after its deletion are
// dropped; so are replies arriving after the exchange has finished (a late approval signs nothing
// in). At most one poll is outstanding: a tick while a reply is awaited sends nothing, so a slow
// service does not pile up requests behind it.
class DeviceAuthDialog : public juce::Component, public juce::Timer
{
public:
    DeviceAuthDialog (Service::ZarvelCommunityClient& client, Service::ZarvelAuthStore& authStore,
                      juce::String clientName);
    ~DeviceAuthDialog() override;

    // Called once, when the exchange ends; true when approved. Never called once the dialog is gone.
    std::function<void (bool approved)> onFinished;

    // Asks the service for a code. Call once, after setting onFinished.
    void start();
    // Ends the exchange as cancelled (the Cancel button and a press beside the dialog).
    void cancel();

    // The browser opener and the clipboard; tests put their own in place of the desktop's.
    void setOpener (std::unique_ptr<ExternalOpener> newOpener);
    void setClipboard (std::unique_ptr<TextClipboard> newClipboard);

    const juce::String& getStatus() const noexcept { return status; }
    // The user code as shown, copied and sent to the browser; empty until the service sent one.
    const juce::String& getShownCode() const noexcept { return shownCode; }
    bool isFinished() const noexcept { return finished; }
    // False after an approval whose refresh token could not be stored: signed in for this session
    // only. True before any approval.
    bool isSignInSaved() const noexcept { return signInSaved; }
    // The status shown then, for the owner to repeat once the dialog has gone.
    static constexpr const char* signedInForThisSessionOnly =
        "Signed in for this session only: your sign-in could not be saved";
    // True from a poll until its reply arrives.
    bool isAwaitingPollReply() const noexcept { return pollOutstanding; }

    ui_core::TextButton& getCopyButton() noexcept { return *copyButton; }
    ui_core::TextButton& getOpenButton() noexcept { return *openButton; }
    ui_core::TextButton& getCancelButton() noexcept { return *cancelButton; }

    // One poll tick.
    void timerCallback() override;

    void resized() override;
    void paint (juce::Graphics& g) override;

private:
    void handleStartResult (const Service::DeviceAuthStartResult& result);
    void poll();
    void handlePollResult (const Service::DeviceAuthPollResult& result);
    void finish (bool approved);
    void copyCode();
    void openVerificationUrl();
    void setStatus (const juce::String& newStatus);

    Service::ZarvelCommunityClient& client;
    Service::ZarvelAuthStore& authStore;
    juce::String clientName;
    Service::DeviceAuthStartResult startResult;
    juce::String shownCode;
    // The page Open sends the user to; empty when there is none or its address was refused.
    juce::String verificationLink;
    int pollIntervalSeconds = 5;
    juce::String status { "Requesting code..." };
    bool finished = false;
    bool pollOutstanding = false;
    bool signInSaved = true;

    std::unique_ptr<ExternalOpener> opener;
    std::unique_ptr<TextClipboard> clipboard;
    std::unique_ptr<ui_core::TextButton> copyButton;
    std::unique_ptr<ui_core::TextButton> openButton;
    std::unique_ptr<ui_core::TextButton> cancelButton;

    JUCE_DECLARE_WEAK_REFERENCEABLE (DeviceAuthDialog)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeviceAuthDialog)
};
} // namespace Gui
