/*
 * Runs the update check behind a modal overlay. checkForUpdates shows the overlay and starts an
 * UpdateCheckThread with a callback. handleUpdateCheckResult then fills the overlay's dialog with
 * a failure, an offer or an up-to-date message. The reply is dropped if the editor or the overlay
 * is gone by then. stopUpdateCheck ends the thread, and setUpdateOpener can supply the object that
 * opens the download link before any reply arrives.
 */
#include "ui/editor/PluginProcessorEditor.h"

#include "services/community/MakerHost.h"
#include "ui/editor/ProductVersion.h"
#include "ui/editor/update_check/UpdateReply.h"
#include "ui/editor/update_check/VersionCompare.h"
#include "ui/presets/OverlayLifetime.h"

namespace
{
// How long stopUpdateCheck waits for the thread to end before letting it go.
constexpr int threadStopTimeoutMs = 2000;
} // namespace

void PluginProcessorEditor::setUpdateOpener (std::unique_ptr<Gui::ExternalOpener> opener)
{
    updateOpener = std::move (opener);
}

void PluginProcessorEditor::checkForUpdates()
{
    // A check still in flight is not restarted: the click does nothing and no second overlay
    // appears.
    if (updateCheckThread != nullptr && updateCheckThread->isThreadRunning())
        return;

    showUpdateOverlay();
    // A SafePointer turns null once the editor is deleted, so a reply arriving after that is
    // dropped instead of reaching a dead editor.
    juce::Component::SafePointer<PluginProcessorEditor> self (this);
    const juce::String runningVersion { kxd::productVersion() };
    // An empty updateCheckBaseUrl falls back to the service's default base URL.
    const auto baseUrl = updateCheckBaseUrl.isNotEmpty() ? updateCheckBaseUrl : Service::makerBaseUrl();
    updateCheckThread = std::make_unique<kxd::update_check::UpdateCheckThread> (
        baseUrl,
        [self, runningVersion] (const juce::String& reply)
        {
            if (self != nullptr)
                self->handleUpdateCheckResult (reply, runningVersion);
        });
    updateCheckThread->startThread (juce::Thread::Priority::low);
}

void PluginProcessorEditor::showUpdateOverlay()
{
    // Dismissing first keeps at most one overlay, even when a check is started again after an
    // earlier one finished.
    dismissUpdateOverlay();
    updateOverlay = std::make_unique<kxd::update_check::UpdateCheckOverlay>();
    auto& dialog = updateOverlay->getDialog();
    dialog.setTitle ("Update Check");
    dialog.setMessage ("Checking for updates...");
    dialog.onClose = [this] { dismissUpdateOverlay(); };
    updateOverlay->setAlwaysOnTop (true);
    addAndMakeVisible (*updateOverlay);
    // The overlay covers the editor's whole area.
    updateOverlay->setBounds (getLocalBounds());
}

void PluginProcessorEditor::dismissUpdateOverlay()
{
    Gui::removeAndDeleteLater (std::move (updateOverlay));
}

// The dialog is recentred after each change of text, since the text changes its size.
void PluginProcessorEditor::handleUpdateCheckResult (const juce::String& reply,
                                                     const juce::String& runningVersion)
{
    // The dialog was closed meanwhile: the answer is no longer wanted.
    if (updateOverlay == nullptr)
        return;
    auto& dialog = updateOverlay->getDialog();

    // An empty reply is reported as a connection failure.
    if (reply.isEmpty())
    {
        dialog.setTitle ("Update Check");
        dialog.setMessage ("Unable to check for updates.\nPlease check your internet connection.");
        updateOverlay->centreDialog();
        return;
    }

    const auto read = kxd::update_check::readUpdateReply (reply);
    const auto& latest = read.latestVersion;
    // A reply with no latest version is reported as unreadable, not as up to date.
    if (latest.isEmpty())
    {
        dialog.setTitle ("Update Check");
        dialog.setMessage ("Unable to parse update information from server.");
        updateOverlay->centreDialog();
        return;
    }

    dialog.setDownloadUrl (read.downloadUrl);
    // Unless setUpdateOpener supplied an opener, a DesktopOpener is made on the first download
    // click and reused afterwards.
    dialog.onDownload = [this] (const juce::String& url)
    {
        if (updateOpener == nullptr)
            updateOpener = std::make_unique<Gui::DesktopOpener>();
        updateOpener->open (url);
    };

    // Only a strictly newer latest version is offered. An equal or older one gives the up-to-date
    // message, with the change list cleared.
    if (kxd::update_check::isNewerVersion (latest, runningVersion))
    {
        dialog.setTitle ("Update Available");
        dialog.setMessage ("A new version is available: v" + latest + "\nYou have: v" + runningVersion);
        dialog.setChanges (read.changes, read.unlistedChanges);
    }
    else
    {
        dialog.setTitle ("You're Up to Date");
        dialog.setMessage ("You are running the latest version. (v" + runningVersion + ")");
        dialog.setChanges ({});
    }
    updateOverlay->centreDialog();
}

void PluginProcessorEditor::stopUpdateCheck()
{
    // Nothing to stop when no check was ever started.
    if (updateCheckThread == nullptr)
        return;
    // The request is cut short rather than waited out; a thread that still has not ended is let go
    // rather than killed, perhaps inside the network library.
    if (updateCheckThread->stopWithin (threadStopTimeoutMs))
        updateCheckThread.reset();
    else
        static_cast<void> (updateCheckThread.release());
}
