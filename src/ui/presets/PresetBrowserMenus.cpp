/*
 * Builds the context menus for the preset browser's result list and folder tree, and carries out
 * their actions on the controller and its preset managers. A row menu offers reveal actions for an
 * existing local file. A folder menu offers reveal actions, Add Folder on library roots, Remove
 * Folder on rows that show scan folders, and a factory restore. Menu actions hold a weak reference
 * to this object, so they do nothing once it is gone. Adding a folder and restoring factory
 * presets both end in reloadAndFilter, which reloads the local source and then reapplies the
 * filters.
 */
#include "ui/presets/PresetBrowserMenus.h"

#include "services/presets/CustomScanPaths.h"
#include "services/presets/FactoryOverrides.h"
#include "services/presets/LocalBrowserSource.h"
#include "services/presets/PresetBrowserController.h"
#include "services/presets/PresetManager.h"
#include "ui/presets/TreeRowFolder.h"

#include <algorithm>

namespace Gui
{
namespace
{
// The kind value of rows not tied to one preset type; isLocalHeader and folderMenuItems test for
// it.
constexpr int anyKind = (int) Service::PresetType::Unknown;

// A local header is an any-kind row that is neither the search-online entry nor a folder path.
bool isLocalHeader (const PresetBrowserTreeView::Row& row)
{
    return row.kind == anyKind && !row.isSearchOnline && row.path.isEmpty();
}

bool isInside (const juce::File& file, const juce::File& folder)
{
    // An empty folder path contains nothing, so an unset factory or user folder blocks no choice.
    return folder.getFullPathName().isNotEmpty() && file.isAChildOf (folder);
}
} // namespace

PresetBrowserMenus::PresetBrowserMenus (Service::PresetBrowserController& browserController)
    : controller (browserController)
    , chooser (std::make_unique<NativeFileChooserLauncher>())
    , desktop { std::make_shared<DesktopOpener>(), std::make_shared<SystemTextClipboard>() }
{
}

PresetBrowserMenus::~PresetBrowserMenus() = default;

void PresetBrowserMenus::setFileChooserLauncher (std::unique_ptr<FileChooserLauncher> launcher)
{
    chooser = std::move (launcher);
}

void PresetBrowserMenus::setDesktopAccess (DesktopAccess access)
{
    desktop = std::move (access);
}

Service::PresetManager* PresetBrowserMenus::managerForKind (int kind) const
{
    // Any kind other than FullPatch falls to the transfer-function manager, anyKind included.
    return kind == (int) Service::PresetType::FullPatch ? controller.fullPatchManager
                                                        : controller.transferFunctionManager;
}

std::vector<ContextMenuOverlay::Item> PresetBrowserMenus::rowMenuItems (int row) const
{
    std::vector<ContextMenuOverlay::Item> items;
    if (row < 0 || row >= (int) controller.results.size())
        return items;
    const auto& item = controller.results[(size_t) row];
    // Remote items, items without a path and files no longer on disk get an empty list.
    if (item.isRemote || item.file.getFullPathName().isEmpty() || !item.file.exists())
        return items;
    appendDirRevealActions (items, { item.file }, desktop);
    return items;
}

std::vector<ContextMenuOverlay::Item>
PresetBrowserMenus::folderMenuItems (const PresetBrowserTreeView::Row& row)
{
    const bool localHeader = isLocalHeader (row);
    // The local header is treated as the root of the transfer-function library.
    const int kind = localHeader ? (int) Service::PresetType::TransferFunction : row.kind;
    auto* manager = kind == (int) Service::PresetType::FullPatch          ? controller.fullPatchManager
                    : kind == (int) Service::PresetType::TransferFunction ? controller.transferFunctionManager
                                                                          : nullptr;
    // A row is a root when it has no path and either names a library or is the local header. A row
    // with a path, or the search-online row, is not.
    const bool isRoot = row.path.isEmpty() && (row.kind != anyKind || localHeader);

    // The copy carries the resolved kind, so the local header finds the transfer-function
    // library's folders.
    auto libraryRow = row;
    libraryRow.kind = kind;
    const auto folders = treeRowFolders (libraryRow, manager, isRoot);

    std::vector<ContextMenuOverlay::Item> items;
    // A non-root row without folders gets no items at all; a root still offers Add Folder.
    if (folders.empty() && !isRoot)
        return items;

    if (!folders.empty())
        appendDirRevealActions (items, folders, desktop);

    juce::WeakReference<PresetBrowserMenus> self (this);
    if (isRoot && kind != anyKind)
        items.push_back ({ "Add Folder...", [self, kind]
                           {
                               if (self != nullptr)
                                   self->chooseCustomFolder (kind);
                           } });

    // Folders named alike share a row, and a scan folder named like a library folder joins its row:
    // the row removes every scan folder it shows.
    if (!row.scanFolders.empty() && row.kind != anyKind && manager != nullptr)
        items.push_back ({ "Remove Folder", [self, kind = row.kind, scanFolders = row.scanFolders]
                           {
                               if (self != nullptr)
                                   self->removeCustomFolders (kind, scanFolders);
                           } });

    if (manager != nullptr)
        items.push_back ({ "Restore factory presets", [self, name = manager->getFactoryFolder().getFileName()]
                           {
                               if (self != nullptr)
                                   self->restoreFactoryPresets (name);
                           } });
    return items;
}

void PresetBrowserMenus::handleRowRightClicked (int row, juce::Component& listView)
{
    showContextMenu (listView, rowMenuItems (row));
}

void PresetBrowserMenus::handleTreeRowRightClicked (PresetBrowserTreeView& tree, int row)
{
    const auto& rows = tree.getRows();
    if (row < 0 || row >= (int) rows.size())
        return;
    showContextMenu (tree, folderMenuItems (rows[(size_t) row]));
}

void PresetBrowserMenus::chooseCustomFolder (int kind)
{
    if (chooser == nullptr)
        return;
    FileChooserRequest request;
    request.title = "Choose preset folder";
    request.flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories;
    // The launcher never answers once it is gone, and it goes with this object.
    chooser->launch (request,
                     [this, kind] (const juce::File& chosen) { addCustomFolderFromChooser (kind, chosen); });
}

void PresetBrowserMenus::addCustomFolderFromChooser (int kind, const juce::File& chosen)
{
    if (chosen.getFullPathName().isEmpty() || !chosen.isDirectory())
        return;
    auto* manager = managerForKind (kind);
    if (manager == nullptr)
        return;
    // A folder inside the manager's factory or user folder is refused, as is a path already
    // listed, compared without regard to case.
    if (isInside (chosen, manager->getFactoryFolder()) || isInside (chosen, manager->getUserFolder()))
        return;
    auto& listed = manager->extraScanFolders;
    const auto path = chosen.getFullPathName();
    if (std::any_of (listed.begin(), listed.end(),
                     [&path] (const juce::File& folder)
                     { return folder.getFullPathName().equalsIgnoreCase (path); }))
        return;

    // Stored first: a folder that cannot be stored is not scanned either, so the library and the
    // settings file never disagree.
    const auto type = kind == (int) Service::PresetType::FullPatch ? Service::PresetType::FullPatch
                                                                   : Service::PresetType::TransferFunction;
    // The type follows managerForKind: any kind other than FullPatch counts as TransferFunction.
    if (!Service::addCustomScanPath (type, path))
        return;
    // Listed only after the path is stored; the reload then brings the folder's presets into the
    // results.
    listed.push_back (chosen);
    reloadAndFilter();
}

void PresetBrowserMenus::removeCustomFolders (int kind, const std::vector<juce::File>& folders)
{
    juce::StringArray names;
    // Several scan folders may share a name, and the controller removes by name, so each name is
    // removed once.
    for (const auto& folder : folders)
        names.addIfNotAlreadyThere (folder.getFileName());
    for (const auto& name : names)
        controller.removeCustomFolder (kind, name);
}

void PresetBrowserMenus::restoreFactoryPresets (const juce::String& factoryFolderName)
{
    // The restore is keyed only by the factory folder's name.
    Service::FactoryOverrides::restoreFolder (factoryFolderName);
    // Cleared first so that the re-filter reports nothing: the one report follows.
    controller.selectedIndex = -1;
    reloadAndFilter();
    // The single selection report after the reload, sent only when a handler is set.
    if (controller.onSelectionChanged)
        controller.onSelectionChanged();
}

void PresetBrowserMenus::reloadAndFilter()
{
    // Without a local source, only the filters are reapplied.
    if (controller.localSource != nullptr)
        controller.localSource->reload();
    controller.applyFilters();
}
} // namespace Gui
