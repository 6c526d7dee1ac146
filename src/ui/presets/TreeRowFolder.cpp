/*
 * Maps a folder-tree row to folders on disk. The resolver picks the row's own library folder. The
 * collector puts that folder first and then adds each existing scan folder the row carries,
 * skipping repeats.
 */
#include "ui/presets/TreeRowFolder.h"

#include "services/presets/PresetManager.h"

#include <algorithm>

namespace Gui
{
juce::File resolveTreeRowFolder (PresetBrowserTreeView::Row row, const Service::PresetManager* manager,
                                 bool isRoot, bool& isCustom)
{
    if (manager == nullptr)
        return {};
    const auto& user = manager->getUserFolder();
    const auto& factory = manager->getFactoryFolder();
    if (isRoot)
    {
        if (user.isDirectory())
            return user;
        return factory.isDirectory() ? factory : juce::File();
    }
    if (row.path == "User")
        return user;
    // substring (5) drops the five characters of "User/", so "User/Bass" becomes the child "Bass"
    // of the user folder.
    if (row.path.startsWith ("User/"))
        return user.getChildFile (row.path.substring (5));
    // The two emptiness checks keep an empty factory path or an empty row path from being taken as
    // a factory folder, even when the joined path exists.
    if (const auto inFactory = factory.getChildFile (row.path);
        factory.getFullPathName().isNotEmpty() && row.path.isNotEmpty() && inFactory.isDirectory())
        return inFactory;

    const auto scanFolder = std::find_if (row.scanFolders.begin(), row.scanFolders.end(),
                                          [] (const juce::File& folder) { return folder.isDirectory(); });
    if (scanFolder == row.scanFolders.end())
        return {};
    // isCustom is only ever set to true, never cleared, so the caller must start it at false.
    isCustom = true;
    return *scanFolder;
}

std::vector<juce::File> treeRowFolders (const PresetBrowserTreeView::Row& row,
                                        const Service::PresetManager* manager, bool isRoot)
{
    std::vector<juce::File> folders;
    bool isCustom = false;
    // The library's own folder goes in first, so a scan folder equal to it is skipped below.
    if (const auto own = resolveTreeRowFolder (row, manager, isRoot, isCustom); own.isDirectory())
        folders.push_back (own);
    // With no manager the resolver has already returned an empty file, so the list stays empty.
    if (manager == nullptr)
        return folders;
    for (const auto& folder : row.scanFolders)
        if (folder.isDirectory() && std::find (folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back (folder);
    return folders;
}
} // namespace Gui
