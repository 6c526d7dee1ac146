#pragma once

#include "ui/kit/ErrorOverlayPanel.h"
#include "ui/kit/IconButton.h"
#include "ui/presets/ArtistNameDialogOverlay.h"
#include "ui/presets/DeleteConfirmDialog.h"
#include "ui/presets/FileChooserLauncher.h"
#include "ui/presets/PresetMenu.h"
#include "ui/presets/PresetPanelStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Service
{
class PresetManager;
}

namespace Gui
{
// The preset bar over one preset library: previous and next chevrons stacked on the left, the
// current preset's name (or, while a browser is open, its search box) and the save button. Saving
// asks once for the artist name, then lets the user choose a file in the library's user folder.
class PresetPanel : public juce::Component
{
public:
    explicit PresetPanel (Service::PresetManager& manager);
    ~PresetPanel() override;

    // Run by the init button, which the bar builds but does not show.
    std::function<void()> onInitClicked;
    // True when the owner handled the step; otherwise (or unset) the bar steps its library.
    std::function<bool()> onNextClicked;
    std::function<bool()> onPreviousClicked;
    // The preset name, and Escape in the search box.
    std::function<void()> onBrowseClicked;
    // After a successful save through the bar's chooser, with the chosen file.
    std::function<void (const juce::File&)> onPresetSaved;

    // The owner refreshes the name after anything that may change the current preset.
    PresetMenu presetMenu;

    // Does nothing when equal to the current style.
    void setStyle (const PresetPanelStyle& newStyle);
    const PresetPanelStyle& getStyle() const noexcept { return style; }

    // The current preset's artist and description for the name's tooltip; the user's own artist
    // name while there is no current preset.
    void refreshPresetInfo();

    void setSearchMode (bool on);
    void setOnSearchTextChanged (std::function<void (const juce::String&)> callback);
    void setSearchArrowKeyHandlers (std::function<void()> up, std::function<void()> down);

    // The chooser the save uses; tests put their own in place of the operating system's.
    void setFileChooserLauncher (std::unique_ptr<FileChooserLauncher> launcher);

    ui_core::IconButton& getInitButton() noexcept { return *initButton; }
    ui_core::IconButton& getSaveButton() noexcept { return *saveButton; }
    ui_core::IconButton& getPreviousButton() noexcept { return *previousButton; }
    ui_core::IconButton& getNextButton() noexcept { return *nextButton; }
    // The open artist prompt and the open save-error message; null when none is open.
    ArtistNameDialogOverlay* getDialogOverlay() noexcept { return dialogOverlay.get(); }
    ui_core::ErrorOverlayPanel* getErrorOverlay() noexcept { return errorOverlay.get(); }
    // The question before a save replaces another existing preset; null when none is open.
    DeleteConfirmDialogOverlay* getReplaceQuestion() noexcept { return replaceQuestion.get(); }

    void resized() override;
    void paint (juce::Graphics& g) override;

private:
    void applyChildStyles();
    void step (const std::function<bool()>& ownerStep, bool forward);
    void refreshAll();

    // Saving (PresetPanelSaving.cpp).
    void handleSave();
    void showSaveDialog();
    void saveChosenFile (const juce::File& chosen);
    void askBeforeReplacing (const juce::File& target);
    void dismissReplaceQuestion();
    void saveTo (const juce::File& target);
    void showArtistNamePrompt (std::function<void()> continuation);
    void dismissDialog();
    void showSaveError();
    void dismissSaveError();

    Service::PresetManager& manager;
    std::unique_ptr<ui_core::IconButton> initButton;
    std::unique_ptr<ui_core::IconButton> saveButton;
    std::unique_ptr<ui_core::IconButton> previousButton;
    std::unique_ptr<ui_core::IconButton> nextButton;
    std::unique_ptr<ArtistNameDialogOverlay> dialogOverlay;
    std::unique_ptr<ui_core::ErrorOverlayPanel> errorOverlay;
    std::unique_ptr<DeleteConfirmDialogOverlay> replaceQuestion;
    std::unique_ptr<FileChooserLauncher> fileChooserLauncher;
    PresetPanelStyle style;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetPanel)
};
} // namespace Gui
