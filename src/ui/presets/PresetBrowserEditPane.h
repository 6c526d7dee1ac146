#pragma once

#include "services/presets/PresetType.h"
#include "ui/kit/TextButton.h"
#include "ui/kit/TextEditor.h"
#include "ui/presets/PresetBrowserFilterButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Service
{
class PresetBrowserController;
}

namespace Gui
{
// Edits the title, artist, tags and description of the preset selected in a browser and saves
// them through the browser's controller. In publish mode the action reads "Publish" and refuses
// until the preset has a description and a tag, which is what other users search by. The
// controller must outlive the pane.
class PresetBrowserEditPane : public juce::Component
{
public:
    explicit PresetBrowserEditPane (Service::PresetBrowserController& controller);
    ~PresetBrowserEditPane() override;

    std::function<void()> onCancelled;
    // After the controller took the edited metadata.
    std::function<void()> onSaved;

    // Fills the pane from the selected row; nothing without a selection. Tags matching the
    // vocabulary of the row's kind (ignoring case and outer blanks) take its spelling; others are
    // kept as they are. A full patch without vocabulary tags starts with its lane layout.
    void loadSelection();
    // The caption changes to "Publish" or "Save"; the tooltip stays "Save". The same mode again
    // changes nothing.
    void setPublishMode (bool publish);
    void saveOrPublish();
    // A description other than blanks, and a tag.
    bool canPublish() const;
    void showPublishRefusal();
    void clearRefusalIfResolved();
    void refreshTheme();

    bool isPublishMode() const noexcept { return publishMode; }
    const juce::StringArray& getTags() const noexcept { return tags; }
    Service::PresetType getPresetType() const noexcept { return presetType; }
    const juce::String& getRefusalText() const noexcept { return refusalText; }

    ui_core::TextEditor& getTitleEditor() noexcept { return *titleEditor; }
    ui_core::TextEditor& getArtistEditor() noexcept { return *artistEditor; }
    ui_core::TextEditor& getDescriptionEditor() noexcept { return *descriptionEditor; }
    PresetBrowserFilterButton& getTagsButton() noexcept { return *tagsButton; }
    ui_core::TextButton& getSaveButton() noexcept { return *saveButton; }
    ui_core::TextButton& getCancelButton() noexcept { return *cancelButton; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void takeItemTags (const juce::StringArray& itemTags, const juce::StringArray& systemTags);

    Service::PresetBrowserController& controller;
    bool publishMode = false;
    Service::PresetType presetType = Service::PresetType::Unknown;
    juce::StringArray tags;
    // The loaded row's tags from outside the vocabulary, still offered after they are unticked.
    juce::StringArray keptTags;
    std::unique_ptr<ui_core::TextEditor> titleEditor;
    std::unique_ptr<ui_core::TextEditor> artistEditor;
    std::unique_ptr<PresetBrowserFilterButton> tagsButton;
    std::unique_ptr<ui_core::TextEditor> descriptionEditor;
    std::unique_ptr<ui_core::TextButton> saveButton;
    std::unique_ptr<ui_core::TextButton> cancelButton;
    juce::String refusalText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowserEditPane)
};
} // namespace Gui
