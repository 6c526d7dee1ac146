/*
 * Keeps one browser view's query, result rows and selection in step with the library. Each query
 * change either re-queries the local source through applyFilters or, in online mode, asks the
 * catalogue store to sync and the community source to refresh. applyFilters re-finds the
 * previously selected file by path, because row indexes shift between queries. The actions on the
 * selected row first change the library, a preset file or the factory override store, then refresh
 * the local source and re-query, firing the view's callbacks only when they are set.
 */
#include "services/presets/PresetBrowserController.h"

#include "services/FreedesktopTrash.h"
#include "services/presets/CustomScanPaths.h"
#include "services/presets/FactoryOverrides.h"
#include "services/presets/LocalBrowserSource.h"
#include "services/presets/PresetFileMetadata.h"
#include "services/presets/PresetManager.h"

namespace Service
{
namespace
{
constexpr int transferFunctionsOnly = 2;
constexpr int noFolderKind = 2;

int defaultTypeFilter (int browserKind)
{
    // Kind 1 shows only transfer functions; every other kind starts with type filter 0, which
    // shows both kinds.
    return browserKind == 1 ? transferFunctionsOnly : 0;
}
} // namespace

PresetBrowserController::PresetBrowserController (LocalBrowserSource* localSourceToUse,
                                                  PresetManager* fullPatches,
                                                  PresetManager* transferFunctions, int kind)
    : localSource (localSourceToUse)
    , fullPatchManager (fullPatches)
    , transferFunctionManager (transferFunctions)
    , browserKind (kind)
{
    query.typeFilter = defaultTypeFilter (browserKind);
}

void PresetBrowserController::reloadLocalLibrary()
{
    // The rescan happens before the query reset; the local re-query below runs even with online
    // mode on.
    if (localSource != nullptr)
        localSource->reload();

    query.text.clear();
    query.tags.clear();
    query.typeFilter = defaultTypeFilter (browserKind);
    query.folder.clear();
    query.folderKind = noFolderKind;
    query.sortMode = BrowserSortMode::AZ;
    applyFilters();

    // Marked open only after the new rows are in place, so the view is shown with them.
    isOpen = true;
    if (onOpenRequested)
        onOpenRequested();
}

void PresetBrowserController::requestClose()
{
    isOpen = false;
    if (onCloseRequested)
        onCloseRequested();
}

void PresetBrowserController::applyFilters()
{
    // The file is remembered rather than the index. Example: row 3 holds X, and after the re-query
    // X sits at row 0, so the index becomes 0 and onSelectionChanged fires; if X no longer
    // matches, it becomes -1.
    const auto previousIndex = selectedIndex;
    const auto* selected = getSelectedItem();
    const bool hadSelection = selected != nullptr;
    const auto rememberedFile = hadSelection ? selected->file : juce::File();

    results = localSource != nullptr ? localSource->query (query) : std::vector<BrowserItem>();
    selectedIndex = hadSelection ? indexOfFile (rememberedFile) : -1;

    if (onResultsChanged)
        onResultsChanged();
    // Only an index change notifies; the same file landing on the same index does not.
    if (selectedIndex != previousIndex && onSelectionChanged)
        onSelectionChanged();
}

void PresetBrowserController::setSearchText (const juce::String& text)
{
    // Identical text skips the re-query and the sync request.
    if (text == query.text)
        return;
    query.text = text;
    if (onlineMode)
    {
        requestQuerySync();
        refreshOnlineResults();
    }
    else
    {
        applyFilters();
    }
}

bool PresetBrowserController::isTagSelected (const juce::String& tag) const
{
    return query.tags.contains (tag, true);
}

void PresetBrowserController::toggleTag (const juce::String& tag)
{
    if (isTagSelected (tag))
    {
        // isTagSelected ignores case, so every case variant is removed; walking backwards keeps
        // remove(i) from skipping the next entry.
        for (int i = query.tags.size(); --i >= 0;)
            if (query.tags[i].equalsIgnoreCase (tag))
                query.tags.remove (i);
    }
    else
    {
        query.tags.add (tag);
    }

    if (onlineMode)
    {
        requestQuerySync();
        refreshOnlineResults();
    }
    else
    {
        applyFilters();
    }
}

void PresetBrowserController::requestQuerySync()
{
    if (catalogStore != nullptr)
        catalogStore->requestSync (CommunityCatalogStore::SyncReason::QueryChanged);
}

void PresetBrowserController::setFolderFilter (int folderKind, const juce::String& folder)
{
    // Folder filtering is local only.
    if (onlineMode)
        return;
    if (folder == query.folder && folderKind == query.folderKind)
        return;
    query.folder = folder;
    query.folderKind = folderKind;
    applyFilters();
}

void PresetBrowserController::clearFilters()
{
    // Measured before clearing; the type filter is not part of it, so an already clear query
    // causes no re-query.
    const bool changed = query.text.isNotEmpty() || !query.tags.isEmpty() || query.folder.isNotEmpty()
                         || query.folderKind != noFolderKind;
    const bool sortChanged = query.sortMode != BrowserSortMode::AZ;
    query.text.clear();
    query.tags.clear();
    query.folder.clear();
    query.folderKind = noFolderKind;
    query.sortMode = BrowserSortMode::AZ;
    if (!changed && !sortChanged)
        return;

    if (onlineMode)
        refreshOnlineResults();
    else
        applyFilters();
}

void PresetBrowserController::setSelectedIndex (int index)
{
    // Any out-of-range index, past the end included, means no selection.
    if (index < 0 || index >= (int) results.size())
        index = -1;
    if (index == selectedIndex)
        return;
    selectedIndex = index;
    if (onSelectionChanged)
        onSelectionChanged();
}

const BrowserItem* PresetBrowserController::getSelectedItem() const
{
    if (selectedIndex < 0 || selectedIndex >= (int) results.size())
        return nullptr;
    return &results[(size_t) selectedIndex];
}

int PresetBrowserController::indexOfFile (const juce::File& file) const
{
    for (size_t i = 0; i < results.size(); ++i)
        if (results[i].file == file)
            return (int) i;
    return -1;
}

bool PresetBrowserController::selectFile (const juce::File& file)
{
    if (file.getFullPathName().isEmpty() || !file.existsAsFile())
        return false;

    // Adds or updates the saved file's item in the source first, so the re-query can find it.
    if (localSource != nullptr)
        localSource->refreshFile (file);
    applyFilters();

    auto index = indexOfFile (file);
    if (index < 0)
    {
        // Clearing re-queries only if a filter or the sort order was set.
        clearFilters();
        index = indexOfFile (file);
        if (index < 0)
            return false;
    }
    setSelectedIndex (index);
    return true;
}

bool PresetBrowserController::loadSelected()
{
    const auto* selected = getSelectedItem();
    // Remote rows have no local file to load.
    if (selected == nullptr || selected->isRemote)
        return false;

    // The lane browser loads curves only and reports no onPresetLoaded.
    if (browserKind == 1)
    {
        if (!onLoadCurve)
            return false;
        onLoadCurve (selected->file);
        return true;
    }

    if (!onLoadPreset)
        return false;
    // Copied: the load may make the owner re-query, which replaces the rows.
    const auto item = *selected;
    onLoadPreset (item.file);
    if (onPresetLoaded)
        onPresetLoaded (item);
    return true;
}

bool PresetBrowserController::saveSelectedMetadata (const MetadataEdit& edit)
{
    const auto* selected = getSelectedItem();
    if (selected == nullptr)
        return false;
    // Copied now, because refreshFile and applyFilters below replace the rows that selected points
    // into.
    const auto file = selected->file;

    if (selected->isFactory)
    {
        // Factory files are never written; the author stays the factory's.
        if (selected->factoryKey.isEmpty())
            return false;
        // Read first so the stored hidden flag survives; only name, description and tags are
        // replaced.
        auto override = FactoryOverrides::get (selected->factoryKey);
        override.name = edit.name;
        override.description = edit.description;
        override.tags = edit.tags;
        FactoryOverrides::set (selected->factoryKey, override);
    }
    else
    {
        BrowserMetadata metadata;
        metadata.name = edit.name;
        metadata.description = edit.description;
        metadata.tags = edit.tags;
        metadata.author = edit.author;
        // On failure nothing is refreshed and the rows stay as they were.
        if (!rewritePresetFileMetadata (file, metadata))
            return false;
    }

    if (localSource != nullptr)
        localSource->refreshFile (file);
    applyFilters();
    return true;
}

bool PresetBrowserController::deleteSelected()
{
    const auto* selected = getSelectedItem();
    if (selected == nullptr)
        return false;

    if (selected->isFactory)
    {
        if (selected->factoryKey.isNotEmpty())
        {
            auto override = FactoryOverrides::get (selected->factoryKey);
            override.hidden = true;
            FactoryOverrides::set (selected->factoryKey, override);
        }
        // A full reload is used because the override store is re-read there and hidden factory
        // items are dropped.
        deselectAndRequery (
            [this]
            {
                if (localSource != nullptr)
                    localSource->reload();
            });
        return true;
    }

    // Copied before deselectAndRequery replaces the rows; the lambda's reference to it stays valid
    // because the call runs synchronously.
    const auto file = selected->file;
    if (file.getFullPathName().isEmpty() || !file.existsAsFile())
        return false;
    // Into the trash or nowhere: a preset the user can no longer restore is not deleted here.
    if (!moveToFreedesktopTrash (file))
        return false;

    // refreshFile finds the trashed file missing and erases its item.
    deselectAndRequery (
        [this, &file]
        {
            if (localSource != nullptr)
                localSource->refreshFile (file);
        });
    return true;
}

void PresetBrowserController::removeCustomFolder (int presetType, const juce::String& folderName)
{
    const auto kind =
        presetType == (int) PresetType::FullPatch ? PresetType::FullPatch : PresetType::TransferFunction;
    auto* manager = kind == PresetType::FullPatch ? fullPatchManager : transferFunctionManager;
    if (manager == nullptr)
        return;

    auto& folders = manager->extraScanFolders;
    // Walking backwards keeps erase from shifting the entries not yet visited; the folder is
    // copied before its entry is erased. Names compare case-sensitively, and each match is dropped
    // from both the saved scan paths and the manager.
    for (auto i = (int) folders.size(); --i >= 0;)
    {
        const auto folder = folders[(size_t) i];
        if (folder.getFileName() != folderName)
            continue;
        removeCustomScanPath (kind, folder.getFullPathName());
        folders.erase (folders.begin() + i);
    }

    deselectAndRequery (
        [this]
        {
            if (localSource != nullptr)
                localSource->reload();
        });
}

void PresetBrowserController::deselectAndRequery (const std::function<void()>& updateLibrary)
{
    // Deselected first, so that the re-query does not look for the row that went away.
    selectedIndex = -1;
    // Runs with no selection, so applyFilters sees none, keeps -1 and does not notify; the call
    // below is the one selection notice.
    updateLibrary();
    applyFilters();
    if (onSelectionChanged)
        onSelectionChanged();
}
} // namespace Service
