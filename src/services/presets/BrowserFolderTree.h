#pragma once

#include "services/presets/BrowserFolderNode.h"

#include <vector>

namespace Service
{
// The local browser's folder trees: the full-patch root, then the transfer-function root, each only
// when it holds matching items.
struct BrowserFolderTree
{
    std::vector<BrowserFolderNode> roots;
    int totalCount = 0; // items matching the query without its folder

    bool operator== (const BrowserFolderTree&) const = default;
};
} // namespace Service
