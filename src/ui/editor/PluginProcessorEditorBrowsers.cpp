/*
 * Builds the editor's two preset browsers and ties their controllers to loading, previewing and
 * overlay layout. The top-level browser covers full patches and transfer functions, and the lane
 * browser sits inside the curve panel. buildPresetLibraryIndex creates the shared local source,
 * merges the stored scan folders into both managers, then wires the top-level controller;
 * wireLaneBrowserController wires the lane controller only when one exists. Opening an overlay
 * creates its panel once, switches the curve panel's layout and routes a search box (the preset
 * panel's or the active preset tool's) into the controller; closing hands that routing back. Loads
 * set lastBrowserLoadSucceeded, which the download and loaded callbacks read before copying artist
 * and description, and clearBrowserCallbacks empties every callback that captures the editor.
 */
#include "ui/editor/PluginProcessorEditor.h"

#include "editing/CurveEditorController.h"
#include "plugin/FullPatchPreset.h"
#include "services/presets/BrowserMetadataProvider.h"
#include "services/presets/CustomScanPaths.h"
#include "services/presets/LocalBrowserSource.h"
#include "services/presets/PresetBrowserController.h"
#include "services/presets/PresetFileBytes.h"
#include "services/presets/PresetManager.h"
#include "services/presets/TransferFunctionPresetFormat.h"
#include "ui/curve_editor/TransferFunctionPanel.h"
#include "ui/editor/ActivePresetTool.h"
#include "ui/editor/BrowserOverlayBounds.h"
#include "ui/presets/PresetBrowserPanel.h"
#include "ui/presets/PresetPanel.h"

#include <algorithm>

namespace
{
using kxd::editor::activePresetTool;

// The kind value the top-level controller is built with.
constexpr int topLevelBrowserKind = 0;

// Only the extension decides which load path loadFileFromTopLevelBrowser takes, compared without
// case, so "Warm.TFUNC" also counts as a curve preset.
bool isCurvePresetFile (const juce::File& file)
{
    return file.getFileExtension().equalsIgnoreCase (".tfunc");
}

// A file's name without its extension, unless the dot opens the name (".tfunc" stays ".tfunc").
juce::String shownPresetName (const juce::String& path)
{
    // separator is -1 when the path has no slash of either kind, so the name then starts at index
    // 0.
    const auto separator = std::max (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\'));
    const auto dot = path.lastIndexOfChar ('.');
    // "dir/Warm.tfunc": separator 3, dot 8 >= 5, gives "Warm". "dir/.tfunc": dot 4 < 5, gives
    // ".tfunc". "a.b/c": dot 1 < 5, so a dot in a folder never cuts the file name.
    return dot >= separator + 2 ? path.substring (separator + 1, dot) : path.substring (separator + 1);
}

// The reader's own complaint about bytes that are no full patch; empty when they load.
juce::String fullPatchError (const juce::MemoryBlock& bytes)
{
    // The bytes are fully parsed only to read the error; the parsed patch is dropped, and callers
    // load again through their own path.
    return plugin_preset::deserialize (bytes.getData(), (int) bytes.getSize()).error;
}
} // namespace

//==============================================================================
void PluginProcessorEditor::buildPresetLibraryIndex()
{
    auto& patches = processor.getPluginPresetManager();
    auto& curves = processor.getTransferFunctionPresetManager();
    // The source keeps pointers to both managers, which outlive the editor; the two strings are
    // the labels it is given for the two preset kinds.
    localBrowserSource = std::make_unique<Service::LocalBrowserSource> (
        &patches, &curves, Service::readPresetBrowserMetadata, "Full Patch", "Transfer Function");

    // The managers outlive the editor, and every scan walks every listed folder: a folder an
    // earlier opening (or the user, through the browser) already listed is not listed again.
    const auto addStoredFolders = [] (Service::PresetManager& manager, Service::PresetType kind)
    {
        // Folders are added to the manager's list in place and compared as juce::File values, so
        // reopening the editor does not grow the list.
        auto& listed = manager.extraScanFolders;
        for (const auto& path : Service::loadCustomScanPaths (kind))
            if (const juce::File folder (path);
                std::find (listed.begin(), listed.end(), folder) == listed.end())
                listed.push_back (folder);
    };
    addStoredFolders (patches, Service::PresetType::FullPatch);
    addStoredFolders (curves, Service::PresetType::TransferFunction);

    buildZarvelCommunityClient();
    wireTopLevelBrowserController();
}

void PluginProcessorEditor::wireTopLevelBrowserController()
{
    // The controller keeps raw pointers to localBrowserSource and both managers, so
    // buildPresetLibraryIndex must create the source before this runs.
    topLevelBrowserController = std::make_unique<Service::PresetBrowserController> (
        localBrowserSource.get(), &processor.getPluginPresetManager(),
        &processor.getTransferFunctionPresetManager(), topLevelBrowserKind);
    auto& browser = *topLevelBrowserController;
    connectBrowserToCommunity (browser, topLevelBrowserSource.get());
    browser.onOpenRequested = [this] { ensureTopLevelBrowserOverlay(); };
    browser.onCloseRequested = [this] { closeTopLevelBrowserOverlay(); };
    // Loads and downloads both go through loadFileFromTopLevelBrowser, which checks the bytes
    // before handing the file to a manager.
    browser.onLoadPreset = [this] (const juce::File& file) { loadFileFromTopLevelBrowser (file); };
    browser.onPreviewData = [this] (const juce::MemoryBlock& bytes, const Service::BrowserItem& item)
    { previewIntoProcessor (bytes, item); };
    browser.onDownloaded = [this] (const juce::File& file, const Service::BrowserItem& item)
    {
        // The downloaded preset is played, not only named: a bar naming what is not playing lies.
        loadFileFromTopLevelBrowser (file);
        // loadFileFromTopLevelBrowser has just set the flag; after a failed load the patch manager
        // keeps its earlier artist and description.
        if (lastBrowserLoadSucceeded)
            takeItemArtistAndDescription (item);
        refreshPresetBar();
    };
    browser.onPresetLoaded = [this] (const Service::BrowserItem& item)
    {
        // The flag still holds the outcome of the latest loadFileFromTopLevelBrowser call,
        // whichever callback made it.
        if (lastBrowserLoadSucceeded)
            takeItemArtistAndDescription (item);
        refreshPresetBar();
    };
}

void PluginProcessorEditor::wireLaneBrowserController()
{
    // Without a lane controller nothing is wired, so the lane overlay cannot be opened through it.
    if (laneBrowserController == nullptr)
        return;
    auto& browser = *laneBrowserController;
    connectBrowserToCommunity (browser, laneBrowserSource.get());
    forwardCatalogEventsToBrowsers();
    browser.onOpenRequested = [this] { ensureLaneBrowserOverlay(); };
    browser.onCloseRequested = [this] { closeLaneBrowserOverlay(); };
    browser.onPreviewData = [this] (const juce::MemoryBlock& bytes, const Service::BrowserItem& item)
    {
        // Only transfer-function items preview into a lane; full patches, and bytes
        // loadLanePresetData rejects, leave the tool's name and author as they were.
        if (item.type != Service::PresetType::TransferFunction
            || !loadLanePresetData (bytes.getData(), bytes.getSize(), {}))
            return;
        if (auto* tool = activePresetTool (transferFunctionPanel.get()))
        {
            tool->setPresetName (item.name);
            tool->setPresetAuthor (item.author);
        }
    };
}

void PluginProcessorEditor::takeItemArtistAndDescription (const Service::BrowserItem& item)
{
    auto& patches = processor.getPluginPresetManager();
    // Only the patch manager's fields change, also when previewIntoProcessor takes a
    // transfer-function item.
    patches.currentArtist = item.author;
    patches.currentDescription = item.description;
}

void PluginProcessorEditor::showBrowserStatus (const juce::String& text)
{
    // Before the panel is first created, the status text is dropped.
    if (topLevelBrowserPanel != nullptr)
        topLevelBrowserPanel->setStatusText (text);
}

void PluginProcessorEditor::loadFileFromTopLevelBrowser (const juce::File& file)
{
    // Cleared first so that every early return below leaves the flag false.
    lastBrowserLoadSucceeded = false;
    juce::MemoryBlock bytes;
    if (!Service::readPresetFileBytes (file, bytes))
    {
        showBrowserStatus ("Could not read " + file.getFileName());
        refreshPresetBar();
        return;
    }
    if (isCurvePresetFile (file))
    {
        // A version above zero is the only test of a curve file here; it is then loaded by file
        // through the undoable path.
        if (Service::readTransferFunctionPresetVersion (bytes.getData(), (int) bytes.getSize()) > 0)
        {
            processor.loadTransferFunctionFileWithUndo (file);
            lastBrowserLoadSucceeded = true;
        }
        else
        {
            showBrowserStatus (file.getFileName() + " is not a transfer function preset");
        }
    }
    else if (const auto error = fullPatchError (bytes); error.isNotEmpty())
    {
        // Checking the bytes first lets the reader's own message reach the user; loadPreset runs
        // only on bytes that parsed.
        showBrowserStatus (error);
    }
    else
    {
        // Success is whatever the manager's loadPreset reports.
        lastBrowserLoadSucceeded = processor.getPluginPresetManager().loadPreset (file);
    }
    refreshPresetBar();
}

void PluginProcessorEditor::previewIntoProcessor (const juce::MemoryBlock& bytes,
                                                  const Service::BrowserItem& item)
{
    // An item with an empty name is loaded, and named in undo, as "Untitled".
    const auto name = item.name.isEmpty() ? juce::String ("Untitled") : item.name;
    // Every type other than FullPatch goes to the transfer-function loader unchecked; only full
    // patches are parsed first.
    if (item.type != Service::PresetType::FullPatch)
    {
        processor.loadTransferFunctionWithUndo (bytes.getData(), (int) bytes.getSize(), {}, name);
        takeItemArtistAndDescription (item);
    }
    else if (const auto error = fullPatchError (bytes); error.isNotEmpty())
    {
        // Nothing was loaded: the bar keeps what is playing, the browser says why.
        showBrowserStatus (error);
    }
    else
    {
        processor.loadPluginPresetWithUndo (bytes.getData(), (int) bytes.getSize(), {}, name);
        takeItemArtistAndDescription (item);
    }
    // The bar is refreshed on every path, including the failed full patch, so it shows what is
    // actually playing.
    refreshPresetBar();
}

void PluginProcessorEditor::showCurvePresetOnTool (const juce::File& file)
{
    auto* tool = activePresetTool (transferFunctionPanel.get());
    if (tool == nullptr)
        return;
    // The name comes from the file path, e.g. "C:\Curves\Soft.tfunc" shows "Soft".
    tool->setPresetName (shownPresetName (file.getFullPathName()));
    const auto* selected =
        laneBrowserController != nullptr ? laneBrowserController->getSelectedItem() : nullptr;
    // The author comes only from the lane browser's selection; with no lane controller or no
    // selection it is cleared.
    tool->setPresetAuthor (selected != nullptr ? selected->author : juce::String());
}

//==============================================================================
juce::Rectangle<int> PluginProcessorEditor::getBrowserOverlayBounds() const
{
    kxd::editor::BrowserOverlayInput input;
    input.editorWidth = getWidth();
    input.editorHeight = getHeight();
    // The settings area's height above its fixed bottom band.
    input.settingsAreaHeight = optionsRow != nullptr ? optionsRow->getCurrentHeight() : 0;
    if (transferFunctionPanel != nullptr)
    {
        const auto handle = transferFunctionPanel->getResizeHandleBounds();
        // A handle at y 0 leaves resizeHandleTop at the input's default.
        if (handle.getY() > 0)
            input.resizeHandleTop = getLocalPoint (transferFunctionPanel.get(), handle.getPosition()).y;
    }
    return kxd::editor::browserOverlayBounds (input);
}

void PluginProcessorEditor::ensureTopLevelBrowserOverlay()
{
    // Closing goes through the lane controller's own onCloseRequested, which runs
    // closeLaneBrowserOverlay while switchingToTopLevelBrowser is true.
    if (laneBrowserController != nullptr && laneBrowserController->isOpen)
    {
        // The lane browser gives way at once, so that only the full-patch layout animates.
        switchingToTopLevelBrowser = true;
        // isOpen is cleared before the close callback runs.
        laneBrowserController->isOpen = false;
        if (laneBrowserController->onCloseRequested)
            laneBrowserController->onCloseRequested();
        switchingToTopLevelBrowser = false;
    }

    if (topLevelBrowserPanel == nullptr)
    {
        // The panel is created on first open and kept, so its callbacks are set only once.
        topLevelBrowserPanel = std::make_unique<Gui::PresetBrowserPanel> (*topLevelBrowserController);
        topLevelBrowserPanel->onInitRequested = [this]
        {
            processor.initializePresetWithUndo();
            // The init preset is applied before the close is requested.
            topLevelBrowserController->requestClose();
        };
        topLevelBrowserPanel->onTypedText = [this] (const juce::String& text)
        {
            // Typed text reaches the preset panel's search box only in search mode, which
            // wireTopLevelBrowserPresetPanelSearch turns on below.
            if (presetPanel == nullptr || !presetPanel->presetMenu.isSearchMode())
                return;
            auto& box = presetPanel->presetMenu.getSearchBox();
            box.grabKeyboardFocus();
            box.insertTextAtCaret (text);
        };
        topLevelBrowserPanel->onUploadRequested = [this]
        { requestUpload (*topLevelBrowserController, topLevelBrowserPanel.get()); };
    }
    // The panel is reset on every open, including when it is reused.
    topLevelBrowserPanel->resetForOpen();

    if (transferFunctionPanel != nullptr)
    {
        // The browser reaches down to the curve panel's resize handle, wherever its sections end.
        transferFunctionPanel->onLayoutChanged = [this]
        {
            if (topLevelBrowserPanel != nullptr && topLevelBrowserPanel->isVisible()
                && topLevelBrowserPanel->getParentComponent() == this)
                topLevelBrowserPanel->setBounds (getBrowserOverlayBounds());
        };
        // The bounds below are taken after the curve panel has switched to the full-patch layout.
        transferFunctionPanel->showFullPatchBrowserLayout();
    }

    // The overlay reaches down to the curve panel's resize handle, so it is sized only after that
    // layout is in place.
    topLevelBrowserPanel->setBounds (getBrowserOverlayBounds());
    addAndMakeVisible (*topLevelBrowserPanel);
    topLevelBrowserPanel->toFront (false);

    wireTopLevelBrowserPresetPanelSearch();

    // The current preset's row is selected only when the file exists and is listed; otherwise the
    // earlier selection stays, and the list still scrolls to it.
    const auto current = processor.getPluginPresetManager().getCurrentPresetFile();
    if (current.existsAsFile())
        if (const auto row = topLevelBrowserController->indexOfFile (current); row >= 0)
            topLevelBrowserController->setSelectedIndex (row);
    topLevelBrowserPanel->scrollToSelected();
}

void PluginProcessorEditor::wireTopLevelBrowserPresetPanelSearch()
{
    if (presetPanel == nullptr)
        return;
    presetPanel->setOnSearchTextChanged ([this] (const juce::String& text)
                                         { topLevelBrowserController->setSearchText (text); });
    presetPanel->setSearchMode (true);
    // The arrow keys of the search box walk the list without wrapping; online rows only select.
    const auto stepTo = [this] (int step)
    {
        auto& browser = *topLevelBrowserController;
        // With no selection (-1), +1 goes to row 0 and -1 is rejected; from row 4 of 5, +1 gives 5
        // and is rejected. Unlike stepTopLevelBrowserSelection, nothing wraps.
        const auto target = browser.selectedIndex < 0 ? (step > 0 ? 0 : -1) : browser.selectedIndex + step;
        if (target < 0 || target >= (int) browser.results.size())
            return;
        browser.setSelectedIndex (target);
        // Each arrow step loads the new row at once.
        browser.loadSelected();
        if (topLevelBrowserPanel != nullptr)
            topLevelBrowserPanel->scrollToSelected();
    };
    // Each handler holds its own copy of stepTo, which captures this; closeTopLevelBrowserOverlay
    // replaces both handlers.
    presetPanel->setSearchArrowKeyHandlers ([stepTo] { stepTo (-1); }, [stepTo] { stepTo (1); });
}

void PluginProcessorEditor::closeTopLevelBrowserOverlay()
{
    // The panel is only removed, not destroyed, so the next opening reuses it.
    if (topLevelBrowserPanel != nullptr)
        removeChildComponent (topLevelBrowserPanel.get());
    if (transferFunctionPanel != nullptr)
        transferFunctionPanel->hideFullPatchBrowserLayout();
    if (presetPanel != nullptr)
    {
        presetPanel->setSearchMode (false);
        // Empty callables replace the handlers, so the panel never calls into the browser while it
        // is closed.
        presetPanel->setOnSearchTextChanged ([] (const juce::String&) {});
        presetPanel->setSearchArrowKeyHandlers ([] {}, [] {});
    }
    refreshPresetBar();
}

bool PluginProcessorEditor::stepTopLevelBrowserSelection (int step)
{
    auto* browser = topLevelBrowserController.get();
    // False means the key was not handled: there is no top-level browser or it is closed. An empty
    // list still returns true.
    if (browser == nullptr || !browser->isOpen)
        return false;
    const auto count = (int) browser->results.size();
    if (count == 0)
        return true;
    // This path wraps: from row 4 of 5, +1 gives 0; from row 0, -1 gives 4; with no selection, -1
    // gives -2 and also lands on 4.
    auto target = browser->selectedIndex + step;
    if (target >= count)
        target = 0;
    else if (target < 0)
        target = count - 1;
    browser->setSelectedIndex (target);
    if (topLevelBrowserPanel != nullptr)
    {
        // With a panel, the panel decides between loading and previewing the row; without one, the
        // controller loads it.
        topLevelBrowserPanel->loadOrPreviewSelected();
        topLevelBrowserPanel->scrollToSelected();
    }
    else
    {
        browser->loadSelected();
    }
    refreshPresetBar();
    return true;
}

//==============================================================================
void PluginProcessorEditor::ensureLaneBrowserOverlay()
{
    // Reached through the lane controller's onOpenRequested, so laneBrowserController is set here;
    // the panel is created once and bound to it.
    if (laneBrowserPanel == nullptr)
    {
        laneBrowserPanel = std::make_unique<Gui::PresetBrowserPanel> (*laneBrowserController);
        laneBrowserPanel->onUploadRequested = [this]
        { requestUpload (*laneBrowserController, laneBrowserPanel.get()); };
    }
    // Search text comes from the preset tool, which wireLaneBrowserPresetToolSearch hooks up
    // below.
    laneBrowserPanel->setExternalSearch (true);
    laneBrowserPanel->resetForOpen();
    if (transferFunctionPanel != nullptr)
        transferFunctionPanel->showLaneBrowserLayout (laneBrowserPanel.get());
    wireLaneBrowserPresetToolSearch();

    // Without a curve controller the overlay is open and wired, but no lane's preset is selected.
    if (controller == nullptr)
        return;
    const auto& lanes = controller->getLaneModel();
    const auto lane = controller->selectedLaneIndex();
    if (!lanes.isValidLaneIndex (lane))
        return;
    const juce::File current (juce::String (lanes.lanes[(size_t) lane].presetSourcePath));
    // Only an absolute path to an existing file is looked up, so an empty or relative
    // presetSourcePath leaves the selection and scroll position alone.
    if (!juce::File::isAbsolutePath (current.getFullPathName()) || !current.existsAsFile())
        return;
    if (const auto row = laneBrowserController->indexOfFile (current); row >= 0)
        laneBrowserController->setSelectedIndex (row);
    laneBrowserPanel->scrollToSelected();
}

void PluginProcessorEditor::wireLaneBrowserPresetToolSearch()
{
    // Without an active preset tool, the lane browser gets no search box or arrow-key stepping.
    auto* tool = activePresetTool (transferFunctionPanel.get());
    if (tool == nullptr)
        return;
    tool->setOnSearchTextChanged ([this] (const juce::String& text)
                                  { laneBrowserController->setSearchText (text); });
    tool->setSearchNavigationCallbacks ([this] { stepLaneBrowserSelection (-1); },
                                        [this] { stepLaneBrowserSelection (1); });
    // The close is posted to the message thread, so it runs after this escape callback returns;
    // the SafePointer makes it do nothing if the editor is gone by then.
    tool->setOnSearchEscape (
        [safeThis = juce::Component::SafePointer<PluginProcessorEditor> (this)]
        {
            juce::MessageManager::callAsync (
                [safeThis]
                {
                    if (safeThis != nullptr && safeThis->laneBrowserController != nullptr
                        && safeThis->laneBrowserController->isOpen)
                        safeThis->laneBrowserController->requestClose();
                });
        });
    tool->setSearchMode (true);
}

void PluginProcessorEditor::closeLaneBrowserOverlay()
{
    if (auto* tool = activePresetTool (transferFunctionPanel.get()))
    {
        tool->setSearchMode (false);
        tool->setOnSearchTextChanged (nullptr);
        tool->setSearchNavigationCallbacks (nullptr, nullptr);
        tool->setOnSearchEscape (nullptr);
    }
    if (transferFunctionPanel != nullptr)
        transferFunctionPanel->hideLaneBrowserLayout (!switchingToTopLevelBrowser);
}

void PluginProcessorEditor::stepLaneBrowserSelection (int step)
{
    auto* browser = laneBrowserController.get();
    if (browser == nullptr)
        return;
    // Never wraps. A step of 0 re-runs load or preview on the current row, and only when that row
    // is valid; with no selection it returns.
    const auto target = browser->selectedIndex + step;
    if (target < 0 || target >= (int) browser->results.size())
        return;
    if (step != 0)
        browser->setSelectedIndex (target);
    if (laneBrowserPanel != nullptr)
    {
        laneBrowserPanel->loadOrPreviewSelected();
        laneBrowserPanel->scrollToSelected();
    }
    else
    {
        browser->loadSelected();
    }
}

// An undo or redo may change the current preset: an open full-patch browser follows it.
void PluginProcessorEditor::syncTopLevelBrowserSelection()
{
    auto* browser = topLevelBrowserController.get();
    if (browser == nullptr || !browser->isOpen)
        return;
    const auto current = processor.getPluginPresetManager().getCurrentPresetFile();
    // A missing file leaves the selection and scroll position as they were.
    if (!current.existsAsFile())
        return;
    if (const auto row = browser->indexOfFile (current); row >= 0)
        browser->setSelectedIndex (row);
    if (topLevelBrowserPanel != nullptr)
        topLevelBrowserPanel->scrollToSelected();
}

// The views go before the controllers that call into the editor; nothing may call in on the way.
void PluginProcessorEditor::clearBrowserCallbacks()
{
    if (transferFunctionPanel != nullptr)
    {
        transferFunctionPanel->onLayoutChanged = nullptr;
        // An open lane browser sits in the curve panel's slot; it goes first, and the panel's own
        // teardown must not lay it out.
        transferFunctionPanel->setLaneBrowserPanel (nullptr);
    }
    // Both controllers are emptied the same way, including onLoadCurve, which this code never
    // sets.
    for (auto* browser : { topLevelBrowserController.get(), laneBrowserController.get() })
    {
        if (browser == nullptr)
            continue;
        browser->onOpenRequested = nullptr;
        browser->onCloseRequested = nullptr;
        browser->onLoadPreset = nullptr;
        browser->onLoadCurve = nullptr;
        browser->onPreviewData = nullptr;
        browser->onDownloaded = nullptr;
        browser->onPresetLoaded = nullptr;
    }
}
