/*
 * Builds a folder tree from items' folder texts and annotates it. Callers add each item's path,
 * then count the matching items, then prune empty branches; sorting can come at any point after
 * adding. Counting must come before pruning, because pruneEmpty drops every child whose count is
 * still 0.
 */
#include "services/presets/BrowserFolderNode.h"

#include <algorithm>
#include <map>
#include <utility>

namespace Service
{
namespace
{
// Matching items per kind and upper-cased folder text: equal ignoring case means equal upper-cased,
// since the comparison maps each character on its own.
using FolderCounts = std::map<std::pair<int, juce::String>, int>;

int countBelow (BrowserFolderNode& node, const FolderCounts& counts)
{
    // A node matches items of its own kind whose upper-cased folder equals its upper-cased path. A
    // root's empty path picks up items with no folder: two full patches with folder "" count 2 at
    // a full-patch root.
    const auto found = counts.find ({ node.kind, node.path.toUpperCase() });
    int total = found != counts.end() ? found->second : 0;
    for (auto& child : node.children)
        total += countBelow (child, counts);
    node.count = total;
    return total;
}
} // namespace

void BrowserFolderNode::addItemPath (const BrowserItem& item)
{
    juce::StringArray pieces;
    pieces.addTokens (item.folder, "/\\", "");
    pieces.removeEmptyStrings (false);

    auto* node = this;
    juce::String runningPath;
    for (const auto& piece : pieces)
    {
        runningPath = runningPath.isEmpty() ? piece : runningPath + "/" + piece;
        auto child =
            std::find_if (node->children.begin(), node->children.end(),
                          [&piece] (const BrowserFolderNode& c) { return c.name.equalsIgnoreCase (piece); });
        if (child == node->children.end())
        {
            // A new child takes the kind of the item that created it; countItems fills in its
            // count later.
            node->children.push_back ({ piece, runningPath, (int) item.type, 0, {}, {} });
            child = std::prev (node->children.end());
        }
        // This pointer into the parent's vector stays valid, because later pushes go only into
        // deeper children's vectors.
        node = &*child;
    }
}

void BrowserFolderNode::sortChildren()
{
    std::sort (children.begin(), children.end(),
               [] (const BrowserFolderNode& a, const BrowserFolderNode& b)
               { return a.name.compareIgnoreCase (b.name) < 0; });
    for (auto& child : children)
        child.sortChildren();
}

void BrowserFolderNode::countItems (const std::vector<BrowserItem>& matchingItems)
{
    FolderCounts counts;
    for (const auto& item : matchingItems)
        ++counts[{ (int) item.type, item.folder.toUpperCase() }];
    countBelow (*this, counts);
}

void BrowserFolderNode::pruneEmpty()
{
    children.erase (std::remove_if (children.begin(), children.end(),
                                    [] (const BrowserFolderNode& child) { return child.count == 0; }),
                    children.end());
    for (auto& child : children)
        child.pruneEmpty();
}
} // namespace Service
