/*
 * Runs the preset bar's save flow. A save press returns if no chooser is available or one is
 * already open. Otherwise it goes straight to the file chooser, or first shows the artist-name
 * prompt, whose every answer then continues to the chooser. A chosen file gets the library's
 * extension, may pass through a replace question, and is written by the manager; a failed write
 * shows an error overlay. Each overlay is held in a panel member, laid over the top-level window
 * with coverTopLevel, and removed through removeAndDeleteLater or reset.
 */
#include "ui/presets/PresetPanel.h"

#include "services/ArtistSettings.h"
#include "services/presets/PresetFileName.h"
#include "services/presets/PresetManager.h"
#include "ui/kit/Styles.h"
#include "ui/presets/OverlayLifetime.h"
#include "ui/presets/ReplacePresetQuestion.h"

namespace Gui
{
namespace
{
bool artistPromptDeclined()
{
    // The prompt's "don't ask again" flag, read fresh from the artist settings on each save; it is
    // false when it was never stored.
    return openArtistSettings()->getBoolValue ("doNotAskAgain", false);
}

void declineArtistPrompt()
{
    // Creates the settings folder first so the save has a directory to write into. The file is
    // written only when the settings report a change.
    getArtistSettingsFile().getParentDirectory().createDirectory();
    const auto settings = openArtistSettings();
    settings->setValue ("doNotAskAgain", true);
    if (settings->needsToBeSaved())
        settings->saveIfNeeded();
}
} // namespace

void PresetPanel::handleSave()
{
    // One chooser at a time: a second press while it is open would take its place.
    if (fileChooserLauncher == nullptr || fileChooserLauncher->isOpen())
        return;
    // The prompt is skipped when an artist name is stored or the user has declined the prompt.
    // Otherwise the chooser opens only after the prompt is answered.
    if (loadArtistName().isNotEmpty() || artistPromptDeclined())
        showSaveDialog();
    else
        showArtistNamePrompt ([this] { showSaveDialog(); });
}

void PresetPanel::showSaveDialog()
{
    FileChooserRequest request;
    request.title = "Save Transfer Function Preset";
    request.initialLocation = manager.getUserFolder();
    // Offers only files with the manager's extension, starting in its user folder, and the chooser
    // warns before overwriting.
    request.filePatterns = "*." + manager.getExtension();
    request.flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                    | juce::FileBrowserComponent::warnAboutOverwriting;
    fileChooserLauncher->launch (
        request,
        [safeThis = juce::Component::SafePointer<PresetPanel> (this)] (const juce::File& file)
        {
            // A chooser result is dropped if the panel was deleted while the chooser was open.
            if (safeThis != nullptr)
                safeThis->saveChosenFile (file);
        });
}

void PresetPanel::saveChosenFile (const juce::File& chosen)
{
    // A default File is the chooser's cancel result, so nothing is saved.
    if (chosen == juce::File())
        return; // cancelled

    // The target can differ from the chosen file once the extension is applied, and
    // replacesUnaskedPreset receives both files when deciding whether to ask.
    const auto target = Service::withPresetExtension (chosen, manager.getExtension());
    if (replacesUnaskedPreset (chosen, target))
        askBeforeReplacing (target);
    else
        saveTo (target);
}

void PresetPanel::askBeforeReplacing (const juce::File& target)
{
    // Any question that is already open is removed first, so at most one exists at a time.
    dismissReplaceQuestion();
    // The question belongs to this bar, so its answers never outlive it.
    replaceQuestion = makeReplacePresetQuestion (
        target,
        [this, target]
        {
            // On confirm, the question is removed and then the target is written; on decline, it
            // is only removed.
            dismissReplaceQuestion();
            saveTo (target);
        },
        [this] { dismissReplaceQuestion(); });
    coverTopLevel (*this, *replaceQuestion);
}

void PresetPanel::dismissReplaceQuestion()
{
    removeAndDeleteLater (std::move (replaceQuestion));
}

void PresetPanel::saveTo (const juce::File& target)
{
    // A failed save leaves the artist, the name and the tooltip untouched and skips onPresetSaved.
    if (!manager.savePreset (target))
    {
        showSaveError();
        return;
    }

    // The saved preset takes the user's stored artist name, which may be empty if the prompt was
    // skipped.
    manager.currentArtist = loadArtistName();
    refreshAll();
    if (onPresetSaved)
        onPresetSaved (target);
}

void PresetPanel::showArtistNamePrompt (std::function<void()> continuation)
{
    dialogOverlay = std::make_unique<ArtistNameDialogOverlay>();
    auto& dialog = dialogOverlay->getDialog();
    // Cancel is hidden while Skip and "don't ask again" are shown, and the dialog is laid out
    // again after the visibility changes.
    dialog.getCancelButton().setVisible (false);
    dialog.getSkipButton().setVisible (true);
    dialog.getDontAskAgainButton().setVisible (true);
    dialog.resized();

    dialog.onSave = [this, continuation] (const juce::String& name)
    {
        // An empty name is neither stored nor applied, but the save still continues to the
        // chooser.
        if (name.isNotEmpty())
        {
            saveArtistName (name);
            manager.currentArtist = name;
            refreshPresetInfo();
        }
        dismissDialog();
        continuation();
    };
    dialog.onSkip = [this, continuation]
    {
        dismissDialog();
        continuation();
    };
    dialog.onDontAskAgain = [this, continuation]
    {
        declineArtistPrompt(); // the typed name is not stored
        dismissDialog();
        continuation();
    };

    coverTopLevel (*this, *dialogOverlay);
    // Focus goes to the dialog so that typing reaches it at once.
    dialog.grabKeyboardFocus();
}

void PresetPanel::dismissDialog()
{
    // This runs from the dialog's own button callbacks, so the overlay is handed to
    // removeAndDeleteLater instead of being destroyed here.
    removeAndDeleteLater (std::move (dialogOverlay));
}

void PresetPanel::showSaveError()
{
    errorOverlay = std::make_unique<ui_core::ErrorOverlayPanel>();
    errorOverlay->setStyle (ui_core::styles::errorOverlay());
    errorOverlay->setTitle ("Save Failed");
    errorOverlay->setMessage ("Could not save preset");
    // The click that dismisses it is still being handled inside the overlay.
    errorOverlay->onDismiss = [safeThis = juce::Component::SafePointer<PresetPanel> (this)]
    {
        juce::MessageManager::callAsync (
            [safeThis]
            {
                if (safeThis != nullptr)
                    safeThis->dismissSaveError();
            });
    };
    coverTopLevel (*this, *errorOverlay);
}

void PresetPanel::dismissSaveError()
{
    // Reached through callAsync after the dismiss click has been handled, and only if the panel
    // still exists.
    errorOverlay.reset();
}
} // namespace Gui
