/*
 * Builds the header row as a horizontal strip, with items added in left-to-right order: menu icon,
 * oversampling selector, preset bar, undo and redo icons. The strip receives each item by
 * unique_ptr, and the editor keeps raw pointers to them for restyling and for clearing callbacks.
 * The selector maps item ids to oversampling indices and carries a lock toggle. The preset bar's
 * arrows step the open browser's selection, or else one list of full patches followed by curve
 * presets. clearTopStripCallbacks empties the undo, redo and selector callbacks.
 */
#include "ui/editor/PluginProcessorEditor.h"

#include "services/presets/PresetBrowserController.h"

#include "services/presets/PresetManager.h"
#include "ui/editor/EditorStyles.h"
#include "ui/editor/OversamplingLockPreference.h"
#include "ui/editor/TopStripStyles.h"
#include "ui/kit/IconButton.h"
#include "ui/kit/InlineComboBox.h"
#include "ui/presets/PresetBarIcons.h"
#include "ui/presets/PresetPanel.h"

#include <cmath>

namespace
{
constexpr int iconSize = 24;
constexpr int selectorHeight = 40;

// Line icons drawn in opaque black, the colour the icon button tints.
constexpr const char* menuIconSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" fill="none")"
    R"( stroke="#000000" stroke-width="1" stroke-linecap="round" stroke-linejoin="round">)"
    R"(<path d="M4 6l16 0"/><path d="M4 12l16 0"/><path d="M4 18l16 0"/></svg>)";
constexpr const char* undoIconSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" fill="none")"
    R"( stroke="#000000" stroke-width="1" stroke-linecap="round" stroke-linejoin="round">)"
    R"(<path d="M9 14l-4 -4l4 -4"/><path d="M5 10h11a4 4 0 1 1 0 8h-1"/></svg>)";
constexpr const char* redoIconSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" fill="none")"
    R"( stroke="#000000" stroke-width="1" stroke-linecap="round" stroke-linejoin="round">)"
    R"(<path d="M15 14l4 -4l-4 -4"/><path d="M19 10h-11a4 4 0 1 0 0 8h1"/></svg>)";

constexpr const char* oversamplingTooltip =
    "Oversampling: Increase internal sampling rate to mitigate aliasing artifacts.";

std::unique_ptr<ui_core::IconButton> makeTopBarIcon (const char* name, const char* svg)
{
    auto button = std::make_unique<ui_core::IconButton> (name);
    button->setStyle (Gui::makeTopBarIconStyle());
    button->setIconSvg (svg);
    button->setSize (iconSize, iconSize);
    return button;
}

// Differs from the preset bar's addItem call only in its first flag, which is false here and true
// for the bar.
void addFixedItem (ui_panels::HorizontalStrip& strip, std::unique_ptr<juce::Component> item)
{
    strip.addItem (std::move (item), false, false, ui_panels::HorizontalStrip::Section::Centre, false);
}

// Wide enough for the upper-cased label and the widest factor.
int oversamplingSelectorWidth (const ui_core::InlineComboBoxStyle& style)
{
    // Example: with "OS" at 14.2 px, "16x" at 20.6 px and a paddingX of 8, the ceilings are 15 and
    // 21, and the width is 21 + 16 + 6 = 43.
    const auto label = std::ceil (style.labelFont.getStringWidthFloat ("OS"));
    const auto value = std::ceil (style.valueFont.getStringWidthFloat ("16x"));
    return (int) std::max (label, value) + 2 * style.paddingX + 6;
}
} // namespace

// The header row: menu icon, oversampling selector, the full-patch preset bar taking the free
// width, then the undo and redo icons.
void PluginProcessorEditor::createTopPanel()
{
    topStrip = ui_panels::makeHorizontalStrip();
    topStrip->setStyle (kxd::editor_styles::topStrip());

    auto menu = makeTopBarIcon ("menu", menuIconSvg);
    menu->setTooltip ("Menu");
    menuButton = menu.get();
    addFixedItem (*topStrip, std::move (menu));

    addOversamplingSelector();
    addPresetBar();

    auto undo = makeTopBarIcon ("undo", undoIconSvg);
    undoButton = undo.get();
    addFixedItem (*topStrip, std::move (undo));
    auto redo = makeTopBarIcon ("redo", redoIconSvg);
    redoButton = redo.get();
    addFixedItem (*topStrip, std::move (redo));

    addAndMakeVisible (*topStrip);
}

void PluginProcessorEditor::addOversamplingSelector()
{
    auto selector = std::make_unique<ui_core::InlineComboBox> ("OS");
    const auto style = kxd::editor_styles::oversamplingSelector();
    selector->setStyle (style);
    // Index i shows the factor 1 << i with id i + 1, so index 3 is "8x" with id 4. The stored
    // index is selected by the same plus-one rule.
    for (int index = 0; index <= PluginAudioProcessor::maxOversamplingIndex; ++index)
        selector->addItem (juce::String (1 << index) + "x", index + 1);
    selector->setSelectedId (processor.getSettings().oversamplingIndex.load() + 1);
    selector->addSeparator();
    // Read from the file each time the menu opens: another instance may have changed it.
    selector->addToggleItem ("Lock as default", [] { return PluginAudioProcessor::isOversamplingLocked(); });
    selector->setTooltip (oversamplingTooltip);
    selector->setSize (oversamplingSelectorWidth (style), selectorHeight);
    selector->onItemSelected = [this] (int itemId) { handleOversamplingChoice (itemId); };
    oversamplingSelector = selector.get();
    addFixedItem (*topStrip, std::move (selector));
}

void PluginProcessorEditor::handleOversamplingChoice (int itemId)
{
    const auto current = processor.getSettings().oversamplingIndex.load();
    // The toggle item only flips the lock for the current index and returns before any factor
    // change.
    if (itemId == ui_core::InlineComboBox::toggleItemId)
    {
        // Locks (or releases) the factor that is active now; no undo step, the selection stays.
        kxd::editor_preferences::saveOversamplingLockPreference (
            !PluginAudioProcessor::isOversamplingLocked(), current);
        return;
    }
    // Choosing a factor by hand releases the lock.
    if (PluginAudioProcessor::isOversamplingLocked())
        kxd::editor_preferences::saveOversamplingLockPreference (false, 0);
    // Undoes the plus-one mapping, so id 4 sets index 3.
    processor.setOversamplingIndexWithUndo (itemId - 1);
}

void PluginProcessorEditor::addPresetBar()
{
    auto bar = std::make_unique<Gui::PresetPanel> (processor.getPluginPresetManager());
    bar->setStyle (kxd::editor_styles::presetBar());
    // With no browser open, the bar steps through full patches and then curve presets as one list.
    bar->onNextClicked = [this]
    {
        // The browser's selection is tried first. Only when that does not take the step does the
        // bar walk its own list.
        if (!stepTopLevelBrowserSelection (1))
            stepPresetBarPreset (1);
        return true;
    };
    bar->onPreviousClicked = [this]
    {
        if (!stepTopLevelBrowserSelection (-1))
            stepPresetBarPreset (-1);
        return true;
    };
    bar->onBrowseClicked = [this]
    {
        // Browse closes an open browser and otherwise reloads its local library. Without a browser
        // controller, nothing happens.
        if (auto* browser = topLevelBrowserController.get())
        {
            if (browser->isOpen)
                browser->requestClose();
            else
                browser->reloadLocalLibrary();
        }
    };
    bar->onPresetSaved = [this] (const juce::File& file)
    {
        // A saved file is selected in the browser only while the browser is open.
        if (auto* browser = topLevelBrowserController.get(); browser != nullptr && browser->isOpen)
            browser->selectFile (file);
    };
    presetPanel = bar.get();
    topStrip->addItem (std::move (bar), true, false, ui_panels::HorizontalStrip::Section::Centre, false);
}

void PluginProcessorEditor::stepPresetBarPreset (int step)
{
    auto& patches = processor.getPluginPresetManager();
    // Full patches come first and curve presets after them, so the walk crosses from one kind to
    // the other.
    std::vector<juce::File> list;
    for (const auto& entry : patches.getPresetList())
        list.push_back (entry.file);
    for (const auto& entry : processor.getTransferFunctionPresetManager().getPresetList())
        list.push_back (entry.file);
    const auto count = (int) list.size();
    if (count == 0)
        return;

    // A curve preset loaded from here becomes the current preset as well, so the walk goes on from it.
    const auto current = patches.getCurrentPresetFile().getFullPathName();
    // A current file that is not in the list leaves index at -1. Step 1 then lands on 0, and step
    // -1 gives -2, which wraps to the last entry.
    int index = -1;
    for (int i = 0; i < count && index < 0; ++i)
        if (list[(size_t) i].getFullPathName() == current)
            index = i;
    auto target = index + step;
    // Wraps at both ends: with 5 entries, 4 + 1 goes to 0 and 0 - 1 goes to 4.
    if (target >= count)
        target = 0;
    else if (target < 0)
        target = count - 1;

    const auto& file = list[(size_t) target];
    // Files with the tfunc extension load as curve presets with an undo step. Every other file
    // goes through the patch manager.
    if (file.hasFileExtension ("tfunc"))
        processor.loadTransferFunctionFileWithUndo (file);
    else
        patches.loadPreset (file);
    refreshPresetBar();
}

void PluginProcessorEditor::refreshPresetBar()
{
    if (presetPanel == nullptr)
        return;
    presetPanel->presetMenu.refreshPresetName();
    presetPanel->refreshPresetInfo();
}

void PluginProcessorEditor::clearTopStripCallbacks()
{
    // Only these three callbacks are cleared here. The preset bar's lambdas also capture this and
    // are left as they are.
    if (undoButton != nullptr)
        undoButton->onClick = nullptr;
    if (redoButton != nullptr)
        redoButton->onClick = nullptr;
    if (oversamplingSelector != nullptr)
        oversamplingSelector->onItemSelected = nullptr;
}
