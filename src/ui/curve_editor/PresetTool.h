#pragma once

#include "editing/SubscriptionToken.h"
#include "ui/curve_editor/EditingToolBase.h"
#include "ui/kit/IconButton.h"
#include "ui/kit/TextButton.h"
#include "ui/kit/TextEditor.h"

#include <functional>
#include <memory>

namespace transfer_function_editor
{
// The Preset mode's row: which curve preset the selected lane came from, chevrons to step through
// the curve presets, a save button, and, while the editor's curve preset browser is open, a search
// box in place of the name. The tool only shows state and forwards presses; the editor wires the
// callbacks each time the tool becomes active, and deactivation clears them.
class PresetTool : public EditingToolBase
{
public:
    static constexpr const char* noPresetText = "(No Preset)";

    explicit PresetTool (Controllers::CurveEditorController& controller);
    ~PresetTool() override;

    // The name a preset path shows: its last component after '/' or '\' (states saved on Windows
    // carry backslash paths), without the extension; a name that starts with its only dot is kept whole.
    static juce::String presetNameFromPath (const juce::String& path);

    std::function<void()> onPrevious;
    std::function<void()> onNext;
    std::function<void()> onPresetNameClicked;
    std::function<void()> onSaveCurve;

    void activate (const Snapshot& snapshot) override;
    void deactivate() override;
    void applyTheme() override;
    void resized() override;

    void setPresetName (const juce::String& name);
    void setPresetAuthor (const juce::String& author);
    // On: the name gives way to an emptied, focused search box. Off: the name comes back.
    void setSearchMode (bool on);
    bool isSearchMode() const { return searchMode; }
    void setOnSearchTextChanged (std::function<void (const juce::String&)> callback);
    void setSearchNavigationCallbacks (std::function<void()> onUp, std::function<void()> onDown);
    void setOnSearchEscape (std::function<void()> callback);

    const juce::String& getPresetName() const { return presetName; }
    ui_core::IconButton& getPreviousButton() { return *previousButton; }
    ui_core::IconButton& getNextButton() { return *nextButton; }
    ui_core::TextButton& getNameButton() { return nameButton; }
    ui_core::IconButton& getSaveButton() { return saveButton; }
    ui_core::TextEditor& getSearchBox() { return searchBox; }

private:
    void updatePresetTooltip();
    void setButtonsEnabled (bool enabled);

    std::unique_ptr<ui_core::IconButton> previousButton;
    std::unique_ptr<ui_core::IconButton> nextButton;
    ui_core::TextButton nameButton { "presetName" };
    ui_core::TextEditor searchBox { "lanePresetSearch" };
    bool searchMode = false;
    std::function<void (const juce::String&)> onSearchTextChanged;
    ui_core::IconButton saveButton { "saveCurve" };
    juce::String presetName;
    juce::String presetAuthor;
    tfe::SubscriptionToken presetPathSubscription;

    JUCE_DECLARE_NON_COPYABLE (PresetTool)
};
} // namespace transfer_function_editor
