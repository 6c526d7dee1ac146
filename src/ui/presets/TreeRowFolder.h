#pragma once

#include "ui/presets/PresetBrowserTreeView.h"

#include <vector>

namespace Service
{
class PresetManager;
}

namespace Gui
{
// The folder on disk a folder-tree row stands for in its library (`manager`, or none): for a
// library root the user folder, else the factory folder, whichever exists first; "User" and
// "User/..." inside the user folder; other paths inside the factory folder when there is such a
// folder, else the first existing scan folder the row carries, which sets `isCustom`. Empty when
// there is none.
juce::File resolveTreeRowFolder (PresetBrowserTreeView::Row row, const Service::PresetManager* manager,
                                 bool isRoot, bool& isCustom);

// Every existing folder the row stands for: the library's own (as above) and each scan folder
// merged into the row, without repeats.
std::vector<juce::File> treeRowFolders (const PresetBrowserTreeView::Row& row,
                                        const Service::PresetManager* manager, bool isRoot);
} // namespace Gui
