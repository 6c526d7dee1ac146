/*
 * Lays out and paints the preset bar and routes its buttons to the preset manager. The constructor
 * builds the buttons, wires the name button to onBrowseClicked and the chevrons to step, applies
 * the child styles, and reads the current preset's artist and description into the embedded
 * PresetMenu. resized places the chevron column, the menu and the save button in a three-column
 * grid, then stacks both chevrons inside the first cell. paint draws the shadow, background and
 * border from the current PresetPanelStyle.
 */
#include "ui/presets/PresetPanel.h"

#include "services/ArtistSettings.h"
#include "services/presets/PresetManager.h"
#include "ui/kit/CachedDropShadow.h"
#include "ui/kit/Styles.h"
#include "ui/presets/PresetBarIcons.h"

namespace Gui
{
namespace
{
// The fixed width of the first grid column, which is also each chevron's width.
constexpr int chevronColumnWidth = 25;
constexpr int chevronHeight = 10;
constexpr int chevronStackHeight = 25; // two chevrons and the gap between them
// The next chevron's top is 15 pixels below the previous one's, leaving 5 pixels between the two
// 10-pixel chevrons; 15 + 10 fills the 25-pixel stack.
constexpr int nextChevronOffset = 15;
} // namespace

PresetPanel::PresetPanel (Service::PresetManager& presetManager)
    : presetMenu (presetManager)
    , manager (presetManager)
    , fileChooserLauncher (std::make_unique<NativeFileChooserLauncher>())
{
    addAndMakeVisible (presetMenu);
    presetMenu.onPresetButtonClicked = [this]
    {
        if (onBrowseClicked)
            onBrowseClicked();
    };

    // Built for the owner's restyling but not shown: the bar has no place for it.
    initButton = std::make_unique<ui_core::IconButton> ("init");
    initButton->setTooltip ("Initialize preset to defaults (Cmd+N)");
    initButton->setIconSvg (newBadgeSvg);
    initButton->onClick = [this]
    {
        if (onInitClicked)
            onInitClicked();
    };

    saveButton = std::make_unique<ui_core::IconButton> ("save");
    saveButton->setTooltip ("Save preset");
    saveButton->setIconSvg (floppyDiskSvg);
    saveButton->onClick = [this] { handleSave(); };
    addAndMakeVisible (*saveButton);

    // Their styles, like those of the other buttons, are set afterwards in applyChildStyles.
    previousButton = makePreviousPresetButton();
    nextButton = makeNextPresetButton();
    addAndMakeVisible (*previousButton);
    addAndMakeVisible (*nextButton);
    // Each chevron first offers the step to the owner. The bar steps its own library only when the
    // owner's callback is unset or returns false.
    previousButton->onClick = [this] { step (onPreviousClicked, false); };
    nextButton->onClick = [this] { step (onNextClicked, true); };

    applyChildStyles();
    refreshPresetInfo();
}

PresetPanel::~PresetPanel() = default;

void PresetPanel::applyChildStyles()
{
    // The child styles do not read any PresetPanelStyle field. They are applied in the constructor
    // and again on every style change.
    initButton->setStyle (makeTopBarLargeIconStyle());
    saveButton->setStyle (makeTopBarIconStyle());
    previousButton->setStyle (ui_core::styles::smallIconButton());
    nextButton->setStyle (ui_core::styles::smallIconButton());
    presetMenu.getNameButton().setStyle (ui_core::styles::textButton());
}

void PresetPanel::setStyle (const PresetPanelStyle& newStyle)
{
    // Relies on PresetPanelStyle equality; an unchanged style skips the relayout and repaint.
    if (newStyle == style)
        return;
    style = newStyle;
    applyChildStyles();
    resized();
    repaint();
}

void PresetPanel::step (const std::function<bool()>& ownerStep, bool forward)
{
    // A true result means the owner handled the step, so the bar neither loads a preset nor
    // refreshes.
    if (ownerStep && ownerStep())
        return;
    // An empty library reports no index and changes nothing; the name is refreshed all the same.
    if (forward)
        manager.loadNextPreset();
    else
        manager.loadPreviousPreset();
    // Runs after the load so that the name, artist and description follow the new current file.
    refreshAll();
}

void PresetPanel::refreshAll()
{
    presetMenu.refreshPresetName();
    refreshPresetInfo();
}

void PresetPanel::refreshPresetInfo()
{
    // With a current preset, the manager's artist and description are used. Without one, the
    // user's stored artist name is shown with no description.
    if (manager.getCurrentPresetFile() != juce::File())
    {
        presetMenu.setArtist (manager.currentArtist);
        presetMenu.setDescription (manager.currentDescription);
    }
    else
    {
        presetMenu.setArtist (loadArtistName());
        presetMenu.setDescription ({});
    }
}

void PresetPanel::setSearchMode (bool on)
{
    presetMenu.setSearchMode (on);
}

void PresetPanel::setOnSearchTextChanged (std::function<void (const juce::String&)> callback)
{
    presetMenu.onSearchTextChanged = std::move (callback);
}

// Both handlers are moved straight into the search box's arrow callbacks; the panel keeps no copy.
void PresetPanel::setSearchArrowKeyHandlers (std::function<void()> up, std::function<void()> down)
{
    presetMenu.getSearchBox().onArrowUp = std::move (up);
    presetMenu.getSearchBox().onArrowDown = std::move (down);
}

void PresetPanel::setFileChooserLauncher (std::unique_ptr<FileChooserLauncher> launcher)
{
    // A null launcher makes handleSave return without doing anything.
    fileChooserLauncher = std::move (launcher);
}

void PresetPanel::resized()
{
    juce::Grid grid;
    using Track = juce::Grid::TrackInfo;
    using Px = juce::Grid::Px;
    using Fr = juce::Grid::Fr;
    // Columns are the fixed chevron width, the menu taking all remaining space, and the save
    // button at the style's width. Example: a 300-wide bar with saveButtonWidth 30 and columnGap 5
    // leaves 300 - 25 - 30 - 10 = 235 for the menu.
    grid.templateColumns = { Track (Px (chevronColumnWidth)), Track (Fr (1)),
                             Track (Px (style.saveButtonWidth)) };
    grid.templateRows = { Track (Fr (1)) };
    grid.columnGap = Px (style.columnGap);
    grid.rowGap = Px (style.columnGap);
    // nextButton is not a grid item; it is placed by hand below.
    grid.items = { juce::GridItem (*previousButton), juce::GridItem (presetMenu),
                   juce::GridItem (*saveButton) };
    grid.performLayout (getLocalBounds());

    // The grid gave the first cell to the previous chevron; both chevrons share it, stacked.
    const auto cell = previousButton->getBounds();
    // Centres the 25-pixel stack vertically in the cell. Example: a 40-pixel-high cell at y 0
    // gives top 7, with the previous chevron at 7 to 17 and the next at 22 to 32.
    const int top = cell.getY() + (cell.getHeight() - chevronStackHeight) / 2;
    previousButton->setBounds (cell.getX(), top, chevronColumnWidth, chevronHeight);
    nextButton->setBounds (cell.getX(), top + nextChevronOffset, chevronColumnWidth, chevronHeight);
}

void PresetPanel::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    juce::Path outline;
    // Only the top corners are rounded (the last four flags are top-left, top-right, bottom-left,
    // bottom-right), so the bar's bottom edge stays square.
    if (style.cornerRadius > 0.0f)
        outline.addRoundedRectangle (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(),
                                     style.cornerRadius, style.cornerRadius, true, true, false, false);
    else
        outline.addRectangle (bounds);

    // The shadow is drawn before the fill so the fill covers it. The last argument is true only
    // when the background alpha is at least 1.
    if (style.shadowAlpha > 0.0f)
        ui_core::drawCachedDropShadow (g, outline, juce::Colours::black.withAlpha (style.shadowAlpha),
                                       style.shadowRadius, { 0, style.shadowOffsetY },
                                       style.backgroundAlpha >= 1.0f);

    g.setColour (style.backgroundColour.withAlpha (style.backgroundAlpha));
    g.fillPath (outline);

    // The border is stroked over the fill along the same outline, and only when its alpha is above
    // 0.
    if (style.borderAlpha > 0.0f)
    {
        g.setColour (style.borderColour.withAlpha (style.borderAlpha));
        g.strokePath (outline, juce::PathStrokeType (style.borderWidth));
    }
}
} // namespace Gui
