/*
 * Builds and lays out the Preset row: two stacked chevrons, the preset-name button (or the search
 * box in its place) and the save button. Each press forwards to a public callback, which does
 * nothing while empty, so the row stays inert until the editor wires it. The shown name follows
 * the controller's preset-path event and the selected lane's source path on activation.
 * Deactivation leaves search mode, disables the buttons and clears every callback, so the editor
 * must set them again after each activation.
 */
#include "ui/curve_editor/PresetTool.h"

#include "editing/CurveEditorController.h"
#include "ui/kit/ColorTokens.h"
#include "ui/kit/PresetStepButtons.h"
#include "ui/kit/Styles.h"

#include <BinaryData.h>

#include <algorithm>

namespace transfer_function_editor
{
namespace
{
// Layout in pixels: the row is at most 32 high, and the two 10-pixel chevrons 15 apart span 25.
constexpr int rowHeight = 32;
constexpr int leftMargin = 9;
constexpr int chevronWidth = 25;
constexpr int chevronHeight = 10;
constexpr int chevronStride = 15;
constexpr int gap = 4;
constexpr int saveSize = 24;
constexpr int rightMargin = 6;

ui_core::TextButtonStyle nameButtonStyle()
{
    auto style = ui_core::styles::textButton();
    style.borderToggledColour = ui_core::tokens::colors().activeOutline;
    return style;
}
} // namespace

PresetTool::PresetTool (Controllers::CurveEditorController& editingController)
    : EditingToolBase (editingController)
    , previousButton (ui_core::createPreviousPresetButton())
    , nextButton (ui_core::createNextPresetButton())
{
    // The null check lets presses after deactivate, which clears onPrevious, pass silently.
    previousButton->onClick = [this]
    {
        if (onPrevious)
            onPrevious();
    };
    nextButton->onClick = [this]
    {
        if (onNext)
            onNext();
    };
    addAndMakeVisible (*previousButton);
    addAndMakeVisible (*nextButton);

    // The button starts with the placeholder while presetName stays empty, so the tooltip below
    // keeps offering to browse.
    nameButton.setText (noPresetText);
    nameButton.setStyle (nameButtonStyle());
    nameButton.setTooltip ("Browse Curve Presets");
    nameButton.onClick = [this]
    {
        if (onPresetNameClicked)
            onPresetNameClicked();
    };
    addAndMakeVisible (nameButton);

    saveButton.setStyle (ui_core::styles::toggleIconButton());
    saveButton.setIconSvg (BinaryData::save_svg);
    saveButton.setTooltip ("Save Transfer Function");
    saveButton.onClick = [this]
    {
        if (onSaveCurve)
            onSaveCurve();
    };
    addAndMakeVisible (saveButton);

    searchBox.setStyle (ui_core::styles::textEditor());
    searchBox.setTextToShowWhenEmpty ("Search name, author, tag...", ui_core::tokens::colors().textSecondary);
    searchBox.onTextChange = [this]
    {
        if (onSearchTextChanged)
            onSearchTextChanged (searchBox.getText());
    };
    // Added hidden; only setSearchMode shows it.
    addChildComponent (searchBox);

    // A curve preset loaded, an undo or an initialisation changes the path the name comes from.
    presetPathSubscription = controller->currentPresetPathChanged.subscribe (
        [this] (const tfe::events::CurrentPresetPathChanged& event)
        { setPresetName (presetNameFromPath (event.path)); });
}

PresetTool::~PresetTool()
{
    // The subscription is dropped before the members its callback writes are destroyed.
    presetPathSubscription.reset();
}

juce::String PresetTool::presetNameFromPath (const juce::String& path)
{
    // A path with no separator gives -1 here, so substring(0) keeps it whole;
    // "C:\\curves\\Warm.tfp" gives "Warm".
    const int separator = std::max (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\'));
    const auto name = path.substring (separator + 1);
    const int dot = name.lastIndexOfChar ('.');
    // Requiring dot > 0 keeps a name like ".hidden" whole instead of emptying it.
    return dot > 0 ? name.substring (0, dot) : name;
}

void PresetTool::activate (const Snapshot& snapshot)
{
    const int selected = snapshot.selectedLane;
    // An out-of-range selected lane leaves the current name as it is.
    if (selected >= 0 && selected < (int) snapshot.lanes.size())
        setPresetName (presetNameFromPath (snapshot.lanes[(size_t) selected].presetSourcePath));
    setButtonsEnabled (true);
}

void PresetTool::deactivate()
{
    // Leaving search mode first brings the name button back before the buttons are disabled.
    setSearchMode (false);
    onSearchTextChanged = nullptr;
    searchBox.onArrowUp = nullptr;
    searchBox.onArrowDown = nullptr;
    searchBox.onEscape = nullptr;
    setButtonsEnabled (false);
    onPrevious = nullptr;
    onNext = nullptr;
    onPresetNameClicked = nullptr;
    onSaveCurve = nullptr;
}

void PresetTool::setButtonsEnabled (bool enabled)
{
    previousButton->setEnabled (enabled);
    nextButton->setEnabled (enabled);
    nameButton.setEnabled (enabled);
    saveButton.setEnabled (enabled);
}

void PresetTool::setPresetName (const juce::String& name)
{
    presetName = name;
    // An empty name shows the placeholder, but presetName stays empty so updatePresetTooltip picks
    // the browse text.
    nameButton.setText (name.isEmpty() ? juce::String (noPresetText) : name);
    updatePresetTooltip();
}

void PresetTool::setPresetAuthor (const juce::String& author)
{
    presetAuthor = author;
    updatePresetTooltip();
}

void PresetTool::updatePresetTooltip()
{
    // The author appears only alongside a name; an author with no name still gives the browse
    // tooltip.
    if (presetName.isEmpty())
        nameButton.setTooltip ("Browse Curve Presets");
    else if (presetAuthor.isEmpty())
        nameButton.setTooltip ("Curve Preset: " + presetName);
    else
        nameButton.setTooltip ("Curve Preset: " + presetName + " by " + presetAuthor);
}

void PresetTool::setSearchMode (bool on)
{
    // Repeating the current mode returns early, so a second "on" does not empty the box or take
    // focus again.
    if (on == searchMode)
        return;

    searchMode = on;
    if (on)
    {
        nameButton.setVisible (false);
        searchBox.setText ({}, false);
        searchBox.setVisible (true);
        searchBox.grabKeyboardFocus();
    }
    else
    {
        searchBox.setVisible (false);
        nameButton.setVisible (true);
    }
    // The name button and search box share one area, so the layout is redone after switching.
    resized();
}

void PresetTool::setOnSearchTextChanged (std::function<void (const juce::String&)> callback)
{
    onSearchTextChanged = std::move (callback);
}

void PresetTool::setSearchNavigationCallbacks (std::function<void()> onUp, std::function<void()> onDown)
{
    searchBox.onArrowUp = std::move (onUp);
    searchBox.onArrowDown = std::move (onDown);
}

void PresetTool::setOnSearchEscape (std::function<void()> callback)
{
    searchBox.onEscape = std::move (callback);
}

// Styles are fetched again so that a theme change reaches all four buttons.
void PresetTool::applyTheme()
{
    previousButton->setStyle (ui_core::styles::navIconButton());
    nextButton->setStyle (ui_core::styles::navIconButton());
    nameButton.setStyle (nameButtonStyle());
    saveButton.setStyle (ui_core::styles::toggleIconButton());
    repaint();
}

void PresetTool::resized()
{
    const int width = std::max (getWidth(), 0);
    const int row = std::max (std::min (getHeight(), rowHeight), 0);
    // Centres the 25-pixel chevron stack: a 32-pixel row gives y 3 for previous and 18 for next.
    const int chevronY = (row - 25) / 2;
    // The chevrons narrow only when the row is narrower than 9 + 25 pixels.
    const int chevronW = std::min (chevronWidth, std::max (width - leftMargin, 0));
    previousButton->setBounds (leftMargin, chevronY, chevronW, chevronHeight);
    nextButton->setBounds (leftMargin, chevronY + chevronStride, chevronW, chevronHeight);

    // nameX = 9 + 25 + 4 = 38, fixed even if the chevrons were narrowed.
    const int nameX = leftMargin + chevronWidth + gap;
    // Save sits 6 pixels from the right but never left of the name; a width of 300 gives saveX
    // 270.
    const int saveX = std::max (width - rightMargin - saveSize, nameX);
    saveButton.setBounds (saveX, (row - saveSize) / 2, std::min (saveSize, std::max (width - saveX, 0)),
                          std::min (saveSize, row));
    // With width 300 the name area is 270 - 4 - 38 = 228 wide; a narrower row shrinks it to zero.
    const juce::Rectangle<int> nameArea (nameX, 0, std::max (saveX - gap - nameX, 0), row);
    nameButton.setBounds (nameArea);
    searchBox.setBounds (nameArea);
}
} // namespace transfer_function_editor
