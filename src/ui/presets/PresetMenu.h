#pragma once

#include "ui/kit/TextButton.h"
#include "ui/kit/TextEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Service
{
class PresetManager;
}

namespace Gui
{
// The middle of the preset bar: a button showing the current preset's name, which a search box
// replaces while a preset browser is open.
class PresetMenu : public juce::Component
{
public:
    explicit PresetMenu (Service::PresetManager& manager);
    ~PresetMenu() override;

    // The name button, and Escape in the search box.
    std::function<void()> onPresetButtonClicked;
    // Every edit of the search box, with its whole text.
    std::function<void (const juce::String&)> onSearchTextChanged;

    // Shows the current preset's name ("Init" without one) and updates the tooltip.
    void refreshPresetName();

    // Each stores the text and updates the tooltip when it differs from the stored one.
    void setArtist (const juce::String& newArtist);
    void setDescription (const juce::String& newDescription);

    // On: the name button hides and the search box shows empty, with the keyboard focus. No
    // effect when the mode is already the one asked for.
    void setSearchMode (bool on);
    bool isSearchMode() const noexcept { return searchMode; }

    ui_core::TextButton& getNameButton() noexcept { return *nameButton; }
    ui_core::TextEditor& getSearchBox() noexcept { return *searchBox; }

    void resized() override;

private:
    void updateTooltip();

    Service::PresetManager& manager;
    juce::String artist;
    juce::String description;
    std::unique_ptr<ui_core::TextButton> nameButton;
    std::unique_ptr<ui_core::TextEditor> searchBox;
    bool searchMode = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetMenu)
};
} // namespace Gui
