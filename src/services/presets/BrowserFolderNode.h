#pragma once

#include "services/presets/BrowserItem.h"

#include <vector>

namespace Service
{
// One folder of the browser's folder tree, with the number of matching items in it and below it.
struct BrowserFolderNode
{
    juce::String name; // the folder's own name; a root's is the tree's label
    juce::String path; // the folder text it stands for, names joined with "/"; empty for a root
    int kind = (int) PresetType::Unknown; // the preset kind of the items below it
    int count = 0;
    std::vector<BrowserFolderNode> children; // sorted by name ignoring case
    // The user's extra scan folders whose presets this node shows at its top: folders named alike
    // (ignoring case) share one node, and so does one named like a library folder. Only nodes
    // right below a root carry any; in the order the library lists them.
    std::vector<juce::File> scanFolders;

    // Walks down the item's folder text (split at "/" and "\", empty pieces dropped), taking the
    // child whose name equals each piece ignoring case and adding the missing ones.
    void addItemPath (const BrowserItem& item);

    void sortChildren();

    // Each node counts the matching items of its kind whose folder text equals its path ignoring
    // case, plus its children's counts.
    void countItems (const std::vector<BrowserItem>& matchingItems);

    // Removes the children, at every level, that count nothing.
    void pruneEmpty();

    bool operator== (const BrowserFolderNode&) const = default;
};
} // namespace Service
