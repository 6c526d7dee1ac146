/*
 * Holds a name button and a search box in the same bounds and shows only one at a time. The
 * button's text comes from the preset manager's current file, and its tooltip combines that name
 * with the stored artist and description. setSearchMode swaps the visible child and gives keyboard
 * focus to the search box. Button clicks and Escape in the box both go out through
 * onPresetButtonClicked, and each text edit goes out through onSearchTextChanged.
 */
#include "ui/presets/PresetMenu.h"

#include "services/presets/PresetFileMetadata.h"
#include "services/presets/PresetManager.h"
#include "ui/kit/ColorTokens.h"
#include "ui/kit/Styles.h"

namespace Gui
{
namespace
{
constexpr std::size_t hintEntry = 11; // secondary text (N5)

// The file name up to its last dot, unless the dot starts it. The file name alone: folders may hold
// dots, and the path separator differs between systems.
juce::String presetNameFor (const juce::File& presetFile)
{
    const auto fileName = presetFile.getFileName();
    const auto dot = fileName.lastIndexOfChar ('.');
    // Example: "Warm Pad.v2.preset" gives "Warm Pad.v2", while ".hidden" keeps its whole name
    // because its only dot is at index 0.
    return dot > 0 ? fileName.substring (0, dot) : fileName;
}
} // namespace

PresetMenu::PresetMenu (Service::PresetManager& presetManager)
    : manager (presetManager)
    , nameButton (std::make_unique<ui_core::TextButton> ("presetButton"))
    , searchBox (std::make_unique<ui_core::TextEditor> ("presetSearch"))
{
    nameButton->setStyle (ui_core::styles::textButton());
    nameButton->setText ("Init");
    // This plain tooltip lasts only until refreshPresetName at the end of the constructor replaces
    // it.
    nameButton->setTooltip ("Init");
    nameButton->onClick = [this]
    {
        if (onPresetButtonClicked)
            onPresetButtonClicked();
    };
    addAndMakeVisible (*nameButton);

    searchBox->setStyle (ui_core::styles::textEditor());
    searchBox->setTextToShowWhenEmpty ("Search name, author, tag...", ui_core::tokens::colors()[hintEntry]);
    searchBox->onTextChange = [this]
    {
        if (onSearchTextChanged)
            onSearchTextChanged (searchBox->getText());
    };
    searchBox->onEscape = [this]
    {
        if (onPresetButtonClicked)
            onPresetButtonClicked();
    };
    // Added hidden; only setSearchMode shows it.
    addChildComponent (*searchBox);

    refreshPresetName();
}

PresetMenu::~PresetMenu() = default;

void PresetMenu::refreshPresetName()
{
    const auto current = manager.getCurrentPresetFile();
    // A default-constructed File means there is no current preset, which is shown as "Init".
    nameButton->setText (current == juce::File() ? juce::String ("Init") : presetNameFor (current));
    updateTooltip();
}

void PresetMenu::setArtist (const juce::String& newArtist)
{
    // Equal text returns early, so repeated refreshes do not rebuild the tooltip.
    if (newArtist == artist)
        return;
    artist = newArtist;
    updateTooltip();
}

void PresetMenu::setDescription (const juce::String& newDescription)
{
    if (newDescription == description)
        return;
    description = newDescription;
    updateTooltip();
}

void PresetMenu::updateTooltip()
{
    // Reads the button's current text, so refreshPresetName has to set the text before calling
    // this.
    nameButton->setTooltip (Service::makePresetDisplayText (nameButton->getText(), artist, description));
}

void PresetMenu::setSearchMode (bool on)
{
    if (on == searchMode)
        return;
    searchMode = on;
    if (on)
    {
        nameButton->setVisible (false);
        searchBox->setText ({}, false);
        searchBox->setVisible (true);
        searchBox->grabKeyboardFocus();
    }
    else
    {
        searchBox->setVisible (false);
        nameButton->setVisible (true);
    }
    // Both children always share the full bounds, so whichever one is shown fills the component.
    resized();
}

void PresetMenu::resized()
{
    nameButton->setBounds (getLocalBounds());
    searchBox->setBounds (getLocalBounds());
}
} // namespace Gui
