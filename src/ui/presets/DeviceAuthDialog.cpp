#include "ui/presets/DeviceAuthDialog.h"

#include "services/community/ZarvelAuthStore.h"
#include "services/community/ZarvelCommunityClient.h"
#include "ui/kit/ColorTokens.h"
#include "ui/kit/DesignTokens.h"
#include "ui/kit/TextStyle.h"
#include "ui/presets/DialogParts.h"
#include "ui/presets/VerificationLink.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Gui
{
namespace
{
constexpr int deviceAuthInset = 24;
constexpr int rowHeight = 28;
constexpr int buttonGap = 4;
constexpr float codeFontHeight = 28.0f;

const juce::String title { "Connect this plugin to your account" };
const juce::String message {
    "Open the verification URL in your browser, sign in, and enter the code below."
};
const juce::String codePlaceholder { "--------" };
const juce::String codeSample { "00000000" };

// Palette entries: primary text (N8), secondary text (N5).
constexpr std::size_t strongTextEntry = 8;
constexpr std::size_t softTextEntry = 11;

} // namespace

DeviceAuthDialog::DeviceAuthDialog (Service::ZarvelCommunityClient& clientToUse,
                                    Service::ZarvelAuthStore& authStoreToUse, juce::String name)
    : client (clientToUse)
    , authStore (authStoreToUse)
    , clientName (std::move (name))
    , opener (std::make_unique<DesktopOpener>())
    , clipboard (std::make_unique<SystemTextClipboard>())
{
    copyButton = dialog_parts::makeButton (*this, "deviceAuthCopy", "Copy code");
    openButton = dialog_parts::makeButton (*this, "deviceAuthOpen", "Open browser");
    cancelButton = dialog_parts::makeButton (*this, "deviceAuthCancel", "Cancel");
    copyButton->onClick = [this] { copyCode(); };
    openButton->onClick = [this] { openVerificationUrl(); };
    cancelButton->onClick = [this] { cancel(); };
    copyButton->setEnabled (false);
    openButton->setEnabled (false);

    setSize (420, 280);
}

DeviceAuthDialog::~DeviceAuthDialog()
{
    stopTimer();
    // Replies still on their way find no dialog; an onFinished that has not run goes unrun.
    masterReference.clear();
}

void DeviceAuthDialog::setOpener (std::unique_ptr<ExternalOpener> newOpener)
{
    opener = std::move (newOpener);
}

void DeviceAuthDialog::setClipboard (std::unique_ptr<TextClipboard> newClipboard)
{
    clipboard = std::move (newClipboard);
}

void DeviceAuthDialog::start()
{
    client.startDeviceAuth (
        clientName,
        [weak = juce::WeakReference<DeviceAuthDialog> (this)] (Service::DeviceAuthStartResult result)
        {
            if (auto* dialog = weak.get())
                dialog->handleStartResult (result);
        });
}

void DeviceAuthDialog::handleStartResult (const Service::DeviceAuthStartResult& result)
{
    // A code that arrives after Cancel starts no polling and leaves "Cancelled." standing.
    if (finished)
        return;

    if (result.error.isNotEmpty() || result.deviceCode.isEmpty())
    {
        setStatus ("Could not request code: " + result.error);
        return;
    }

    startResult = result;
    shownCode = result.userCode;
    verificationLink = makeVerificationLink (result.verificationUrl, shownCode);
    // Limited here as well as where the reply is read: the period in milliseconds must fit an int.
    pollIntervalSeconds =
        std::clamp (result.intervalSeconds, Service::DeviceAuthStartResult::minIntervalSeconds,
                    Service::DeviceAuthStartResult::maxIntervalSeconds);
    copyButton->setEnabled (true);
    openButton->setEnabled (verificationLink.isNotEmpty());
    setStatus ("Waiting for approval...");
    startTimer (pollIntervalSeconds * 1000);
}

void DeviceAuthDialog::timerCallback()
{
    poll();
}

void DeviceAuthDialog::poll()
{
    if (finished)
    {
        stopTimer();
        return;
    }
    if (pollOutstanding)
        return;

    pollOutstanding = true;
    client.pollDeviceAuth (
        startResult.deviceCode,
        [weak = juce::WeakReference<DeviceAuthDialog> (this)] (Service::DeviceAuthPollResult result)
        {
            if (auto* dialog = weak.get())
                dialog->handlePollResult (result);
        });
}

void DeviceAuthDialog::handlePollResult (const Service::DeviceAuthPollResult& result)
{
    pollOutstanding = false;
    // Once the exchange has ended the user has been told so: an approval arriving now must not
    // sign the plug-in in behind a dialog that said "Cancelled.".
    if (finished)
        return;

    using Status = Service::DeviceAuthPollResult::Status;
    switch (result.status)
    {
        case Status::Pending:
            return;
        case Status::Approved:
            // Kept first, so that a sign-in the client has is always one this computer remembers.
            // When it cannot be written the store still holds it for this session, and the user
            // learns that the next one will be signed out.
            signInSaved = authStore.setRefreshToken (result.refreshToken);
            client.setSession (result.accessToken, result.refreshToken, result.accessExpiresIn);
            setStatus (signInSaved ? "Approved." : signedInForThisSessionOnly);
            finish (true);
            return;
        case Status::Expired:
            setStatus ("Code expired. Please try again.");
            finish (false);
            return;
        case Status::Denied:
            setStatus ("Authorization denied.");
            finish (false);
            return;
        case Status::Error:
            break;
    }
    setStatus ("Error: " + result.error);
}

void DeviceAuthDialog::finish (bool approved)
{
    if (finished)
        return;
    finished = true;
    stopTimer();
    // Taken out first: the owner may delete this dialog from inside the call.
    auto callback = std::exchange (onFinished, nullptr);
    if (callback)
        callback (approved);
}

void DeviceAuthDialog::cancel()
{
    // After an approval the dialog keeps saying so until its owner removes it.
    if (finished)
        return;
    setStatus ("Cancelled.");
    finish (false);
}

void DeviceAuthDialog::copyCode()
{
    if (shownCode.isNotEmpty() && clipboard != nullptr)
        clipboard->copyText (shownCode);
}

void DeviceAuthDialog::openVerificationUrl()
{
    if (verificationLink.isNotEmpty() && opener != nullptr)
        opener->open (verificationLink);
}

void DeviceAuthDialog::setStatus (const juce::String& newStatus)
{
    status = newStatus;
    repaint();
}

void DeviceAuthDialog::resized()
{
    auto row = getLocalBounds().reduced (deviceAuthInset); // never negative
    row = row.removeFromBottom (std::min (row.getHeight(), rowHeight));

    // Each piece takes what is left of the row at most, so nothing goes negative when narrow.
    const int third = std::max ((row.getWidth() - 2 * buttonGap) / 3, 0);
    copyButton->setBounds (row.removeFromLeft (third));
    row.removeFromLeft (buttonGap);
    openButton->setBounds (row.removeFromLeft (third));
    row.removeFromLeft (buttonGap);
    cancelButton->setBounds (row);
}

void DeviceAuthDialog::paint (juce::Graphics& g)
{
    const auto& palette = ui_core::tokens::colors();
    const auto& sizes = ui_core::tokens::sizes().values;
    dialog_parts::paintCard (g, getLocalBounds().toFloat());

    const int width = std::max (getWidth() - 2 * deviceAuthInset, 0);
    dialog_parts::RowStack rows (getLocalBounds().reduced (deviceAuthInset));

    const auto titleFont = ui_core::tokens::resolveTextStyle (ui_core::tokens::titleText).font;
    g.setColour (palette[strongTextEntry]);
    g.setFont (titleFont);
    g.drawText (title, rows.take (dialog_parts::glyphHeight (titleFont, title)),
                juce::Justification::centredLeft, true);
    rows.take (sizes[7]);

    const auto layout = dialog_parts::wrappedText (
        message, ui_core::tokens::resolveTextStyle (ui_core::tokens::captionText).font,
        palette[softTextEntry], (float) width);
    const int messageHeight = (int) std::ceil (layout.getHeight());
    const auto messageArea = rows.take (messageHeight);
    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (messageArea);
        layout.draw (g, messageArea.withHeight (messageHeight).toFloat());
    }
    rows.take (sizes[8]);

    const auto codeFont =
        ui_core::tokens::resolveTextStyle (ui_core::tokens::monoText).font.withHeight (codeFontHeight);
    g.setColour (palette[strongTextEntry]);
    g.setFont (codeFont);
    g.drawText (shownCode.isEmpty() ? codePlaceholder : shownCode,
                rows.take (dialog_parts::glyphHeight (codeFont, codeSample)), juce::Justification::centred,
                true);
    rows.take (sizes[7]);

    const auto captionFont = ui_core::tokens::resolveTextStyle (ui_core::tokens::captionText).font;
    g.setColour (palette[softTextEntry]);
    g.setFont (captionFont);
    g.drawText (status, rows.take ((int) std::ceil (captionFont.getHeight())), juce::Justification::centred,
                true);
}
} // namespace Gui
