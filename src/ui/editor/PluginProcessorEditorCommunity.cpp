/*
 * Connects the editor to the Zarvel community service: it builds the client, the catalogue store
 * and two browser sources, runs uploads from a preset browser, and shows the device sign-in and
 * account overlays. When an upload finds no active session, it runs device sign-in first and then
 * retries itself through a closure that holds the editor and panel only by SafePointer. A sign-in
 * that is approved fetches the profile. The profile's handle goes into the auth store's settings
 * and into the account dialog if that dialog is open. Catalogue events reach both browser
 * controllers until detachCommunityCallbacks clears the handlers.
 */
#include "ui/editor/PluginProcessorEditor.h"

#include "services/ArtistSettings.h"
#include "services/community/ClientName.h"
#include "services/community/CommunityBrowserSource.h"
#include "services/community/CommunityCatalogStore.h"
#include "services/community/JuceHttpTransport.h"
#include "services/community/SignInLink.h"
#include "services/community/ZarvelAuthStore.h"
#include "services/community/ZarvelCommunityClient.h"
#include "services/presets/PresetBrowserController.h"
#include "ui/presets/OverlayLifetime.h"
#include "ui/presets/PresetBrowserPanel.h"

namespace
{
const juce::String productName { "Karvex Distortion" };

// Status codes are checked before the error string, so a 409 that also carries "rate_limited"
// still reads as already shared. Any other failure shows the raw error after the prefix.
juce::String uploadFailureText (int status, const juce::String& error)
{
    if (status == 409)
        return "Already shared on Zarvel Community";
    if (status == 413)
        return "This preset's impulse response is too large to share to the cloud (limit ~1 MB). It still "
               "saves and loads locally.";
    if (error == "rate_limited")
        return juce::String::fromUTF8 (
            "Couldn't reach Zarvel right now \xe2\x80\x94 please try again in a moment");
    return "Upload failed: " + error;
}

// Puts an overlay over the whole editor, above everything already there.
void showOverEditor (juce::Component& editor, juce::Component& overlay)
{
    // The overlay is made visible before it is added and then brought to the front, and it takes
    // the editor's current local bounds.
    overlay.setVisible (true);
    editor.addChildComponent (overlay);
    overlay.toFront (false);
    overlay.setBounds (editor.getLocalBounds());
}
} // namespace

juce::String PluginProcessorEditor::signInClientName (const juce::String& hostName)
{
    return Service::composeClientName (productName, hostName);
}

void PluginProcessorEditor::buildZarvelCommunityClient()
{
    // The store belongs to the processor and is only borrowed here. A null authStore or
    // communityClient tells the other methods that this build has not run.
    authStore = &processor.getAuthStore();
    communityClient =
        std::make_unique<Service::ZarvelCommunityClient> (std::make_unique<Service::JuceHttpTransport>());
    // The store is the processor's and outlives this window; the client posts nothing after its end,
    // and it goes with this window.
    Service::connectSignIn (*communityClient, *authStore,
                            [this]
                            {
                                // The open account dialog is set to signed out with no handle.
                                if (accountOverlay != nullptr)
                                    accountOverlay->getDialog().setAccountState (false, {});
                            });

    // Both browser sources share the one catalogue store, and the store holds the client by raw
    // pointer, so neither may outlive what it points at.
    catalogStore = std::make_unique<Service::CommunityCatalogStore> (communityClient.get());
    topLevelBrowserSource = std::make_unique<Service::CommunityBrowserSource> (catalogStore.get());
    laneBrowserSource = std::make_unique<Service::CommunityBrowserSource> (catalogStore.get());
}

void PluginProcessorEditor::requestUpload (Service::PresetBrowserController& controller,
                                           Gui::PresetBrowserPanel* panel)
{
    // This does nothing until buildZarvelCommunityClient has run.
    if (communityClient == nullptr || authStore == nullptr)
        return;

    // The controller and panel belong to the browsers, which live as long as this window.
    juce::Component::SafePointer<PluginProcessorEditor> self (this);
    juce::Component::SafePointer<Gui::PresetBrowserPanel> safePanel (panel);
    // The retry captures the controller by reference and calls this method again, so it re-checks
    // the session. If the panel has gone by then, the retry runs with a null panel and every
    // status message is skipped.
    const auto retry = [self, &controller, safePanel]
    {
        if (self != nullptr)
            self->requestUpload (controller, safePanel.getComponent());
    };
    if (!communityClient->isSessionActive())
    {
        launchDeviceAuthThen (retry);
        return;
    }

    // The failure handler runs at once for the controller's own refusals, later for the service's.
    auto failureReported = std::make_shared<bool> (false);
    const auto started = controller.uploadSelected (
        [self, safePanel] (juce::String slug)
        {
            if (self == nullptr)
                return;
            if (safePanel != nullptr)
                safePanel->setStatusText ("Uploaded: " + slug);
            // A forced sync makes the new upload appear in the catalogue.
            if (self->catalogStore != nullptr)
                self->catalogStore->requestSync (Service::CommunityCatalogStore::SyncReason::Forced);
        },
        [self, safePanel, retry, failureReported] (int status, juce::String error)
        {
            *failureReported = true;
            if (self == nullptr)
                return;
            if (error == "session_expired")
            {
                self->launchDeviceAuthThen (retry);
                return;
            }
            if (safePanel != nullptr)
                safePanel->setStatusText (uploadFailureText (status, error));
        });
    // The raw panel is still valid here because this check runs in the same call.
    if (!started && !*failureReported && panel != nullptr)
        panel->setStatusText ("Upload failed: no valid local preset selected");
}

void PluginProcessorEditor::launchDeviceAuthThen (std::function<void()> then)
{
    // Only one sign-in overlay can exist at a time. A second request made while one is open is
    // dropped together with its follow-up.
    if (communityClient == nullptr || authStore == nullptr || deviceAuthOverlay != nullptr)
        return;

    deviceAuthOverlay = std::make_unique<Gui::DeviceAuthOverlay> (
        *communityClient, *authStore, signInClientName (juce::SystemStats::getComputerName()));
    juce::Component::SafePointer<PluginProcessorEditor> self (this);
    // Handled on a later turn, so that the dialog's own handler has returned before it goes.
    deviceAuthOverlay->getDialog().onFinished = [self, then] (bool approved)
    {
        juce::MessageManager::callAsync (
            [self, then, approved]
            {
                if (self == nullptr)
                    return;
                // A dialog that is already gone counts as saved, so no error is shown for it.
                const auto saved = self->deviceAuthOverlay == nullptr
                                   || self->deviceAuthOverlay->getDialog().isSignInSaved();
                Gui::removeAndDeleteLater (std::move (self->deviceAuthOverlay));
                if (!approved)
                    return;
                // The dialog goes now; the user still learns that the next session is signed out.
                if (!saved)
                    self->showSaveError (Gui::DeviceAuthDialog::signedInForThisSessionOnly);
                // The profile fetch is what fills in the handle after an approved sign-in.
                if (self->communityClient != nullptr && self->authStore != nullptr)
                    self->fetchProfileAndUpdateUI();
                if (then)
                    then();
            });
    };
    showOverEditor (*this, *deviceAuthOverlay);
    // The overlay is placed over the editor before the dialog starts its sign-in.
    deviceAuthOverlay->getDialog().start();
}

void PluginProcessorEditor::fetchProfileAndUpdateUI()
{
    // The client delivers nothing once it is destroyed, and it goes with this window.
    communityClient->fetchProfile ([this] (Service::ProfileResult result) { applyProfileResult (result); });
}

void PluginProcessorEditor::applyProfileResult (const Service::ProfileResult& result)
{
    if (authStore == nullptr)
        return;
    auto& settings = authStore->getSettings();
    // The handle is stored only when the fetch succeeded and returned a non-empty handle. It
    // becomes the artist name only when no artist name is saved, so a name the user chose is kept.
    if (result.error.isEmpty() && result.handle.isNotEmpty())
    {
        settings.setValue (Service::ZarvelAuthStore::userHandleKey, result.handle);
        settings.saveIfNeeded();
        if (Gui::loadArtistName().isEmpty())
            Gui::saveArtistName (result.handle);
    }

    if (accountOverlay == nullptr)
        return;
    // The dialog reads the stored handle rather than the result, so a failed fetch still shows the
    // handle from an earlier sign-in.
    const auto storedHandle = settings.getValue (Service::ZarvelAuthStore::userHandleKey);
    auto& dialog = accountOverlay->getDialog();
    dialog.setAccountState (authStore->hasRefreshToken(), storedHandle);
    if (dialog.getNameField().getText().isEmpty() && storedHandle.isNotEmpty())
        dialog.setArtistName (storedHandle);
}

void PluginProcessorEditor::showManageAccountDialog()
{
    // Only one account overlay can be open at a time.
    if (accountOverlay != nullptr)
        return;

    accountOverlay = std::make_unique<Gui::ManageAccountOverlay>();
    auto& dialog = accountOverlay->getDialog();
    // The user counts as signed in when the store holds a refresh token.
    const auto signedIn = authStore != nullptr && authStore->hasRefreshToken();
    const auto handle = authStore != nullptr
                            ? authStore->getSettings().getValue (Service::ZarvelAuthStore::userHandleKey)
                            : juce::String();
    dialog.setAccountState (signedIn, handle);
    dialog.setArtistName (Gui::loadArtistName());

    // No follow-up is passed; the profile fetch after an approved sign-in already updates this
    // dialog.
    dialog.onSignIn = [this] { launchDeviceAuthThen ({}); };
    dialog.onSignOut = [this] { signOutOfCommunity(); };
    dialog.onSaveArtistName = [] (const juce::String& name) { Gui::saveArtistName (name); };
    dialog.onClose = [this] { closeAccountDialog(); };
    showOverEditor (*this, *accountOverlay);
}

void PluginProcessorEditor::signOutOfCommunity()
{
    // With a client, sign-out goes through the service function; otherwise only the store is
    // signed out.
    if (authStore != nullptr && communityClient != nullptr)
        Service::signOut (*communityClient, *authStore);
    else if (authStore != nullptr)
        authStore->signOut();
    if (accountOverlay != nullptr)
        accountOverlay->getDialog().setAccountState (false, {});
}

void PluginProcessorEditor::closeAccountDialog()
{
    Gui::removeAndDeleteLater (std::move (accountOverlay));
}

void PluginProcessorEditor::connectBrowserToCommunity (Service::PresetBrowserController& browser,
                                                       Service::CommunityBrowserSource* source)
{
    // These are null if buildZarvelCommunityClient has not run.
    browser.client = communityClient.get();
    browser.communitySource = source;
    browser.catalogStore = catalogStore.get();
}

void PluginProcessorEditor::forwardCatalogEventsToBrowsers()
{
    if (catalogStore == nullptr)
        return;
    catalogStore->onCatalogChanged = [this]
    {
        // Only browsers in online mode reload their results when the catalogue changes.
        for (auto* browser : { topLevelBrowserController.get(), laneBrowserController.get() })
            if (browser != nullptr && browser->onlineMode)
                browser->refreshOnlineResults();
    };
    catalogStore->onSyncStateChanged = [this] (Service::CommunityCatalogStore::SyncState state)
    {
        // Every browser that has a handler gets the sync state, whatever its mode.
        for (auto* browser : { topLevelBrowserController.get(), laneBrowserController.get() })
            if (browser != nullptr && browser->onSyncStateChanged)
                browser->onSyncStateChanged (state);
    };
}

// The catalogue outlives the views; none of its events may reach a window that is going.
void PluginProcessorEditor::detachCommunityCallbacks()
{
    // Without a store there are no handlers to clear.
    if (catalogStore == nullptr)
        return;
    catalogStore->onCatalogChanged = nullptr;
    catalogStore->onSyncStateChanged = nullptr;
}
