#pragma once

#include "ui/presets/ContextMenuOverlay.h"
#include "ui/presets/DirRevealActions.h"
#include "ui/presets/FileChooserLauncher.h"
#include "ui/presets/PresetBrowserTreeView.h"

#include <memory>
#include <vector>

namespace Service
{
class PresetBrowserController;
class PresetManager;
} // namespace Service

namespace Gui
{
// The preset browser's two right-click menus over its controller: a local preset's row menu (show
// it, copy its path) and a folder-tree row's menu (show and copy the folders it stands for, add
// and remove scan folders, restore the library's factory presets). The browser panel owns one and
// keeps the folder chooser alive in it while it is open. Message thread only.
class PresetBrowserMenus
{
public:
    explicit PresetBrowserMenus (Service::PresetBrowserController& controller);
    ~PresetBrowserMenus();

    // The operating system's own by default; tests put theirs in place.
    void setFileChooserLauncher (std::unique_ptr<FileChooserLauncher> launcher);
    void setDesktopAccess (DesktopAccess access);

    // None for an index outside the results, an online row or a file that is not there.
    std::vector<ContextMenuOverlay::Item> rowMenuItems (int row) const;
    // None for "Search Online" and for a folder row whose folders are all gone.
    std::vector<ContextMenuOverlay::Item> folderMenuItems (const PresetBrowserTreeView::Row& row);

    // Open the menu, when it has items, at the pointer over the editor above the view.
    void handleRowRightClicked (int row, juce::Component& listView);
    void handleTreeRowRightClicked (PresetBrowserTreeView& tree, int row);

    // "Add Folder...": asks for a folder of the library of that kind.
    void chooseCustomFolder (int kind);
    // Adds the chosen folder to the library's scan folders, on disk too, and refreshes the browser;
    // nothing changes for a file, a folder inside the library's own folders or one listed already.
    void addCustomFolderFromChooser (int kind, const juce::File& chosen);
    // Removes every scan folder of the kind named like one of `folders`.
    void removeCustomFolders (int kind, const std::vector<juce::File>& folders);
    // Drops the user's changes to the factory presets of the library whose factory folder has
    // that name, then reloads with nothing selected and says so once.
    void restoreFactoryPresets (const juce::String& factoryFolderName);

private:
    Service::PresetManager* managerForKind (int kind) const;
    void reloadAndFilter();

    Service::PresetBrowserController& controller;
    std::unique_ptr<FileChooserLauncher> chooser;
    DesktopAccess desktop;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetBrowserMenus)
    JUCE_DECLARE_NON_COPYABLE (PresetBrowserMenus)
};
} // namespace Gui
