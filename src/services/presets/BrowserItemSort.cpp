/*
 * Sorts browser items with one comparator per mode. Every comparator ends with a case-insensitive
 * name comparison, so only items whose names match ignoring case are left in unspecified order.
 */
#include "services/presets/BrowserItemSort.h"

#include <algorithm>

namespace Service
{
namespace
{
bool nameLess (const BrowserItem& a, const BrowserItem& b)
{
    return a.name.compareIgnoreCase (b.name) < 0;
}

bool logicalLess (const BrowserItem& a, const BrowserItem& b)
{
    // Kinds are ordered by their enum value, then by folder text, then by name.
    if (a.type != b.type)
        return (int) a.type < (int) b.type;
    if (const int byFolder = a.folder.compareIgnoreCase (b.folder); byFolder != 0)
        return byFolder < 0;
    return nameLess (a, b);
}

bool newestLess (const BrowserItem& a, const BrowserItem& b)
{
    // Later creation comes first, so items with an unknown time (0) sort after every item with a
    // positive time.
    if (a.createdAtMs != b.createdAtMs)
        return a.createdAtMs > b.createdAtMs;
    return nameLess (a, b);
}

bool oldestLess (const BrowserItem& a, const BrowserItem& b)
{
    // The mirror of newest: unknown times (0) come before every item with a positive time.
    if (a.createdAtMs != b.createdAtMs)
        return a.createdAtMs < b.createdAtMs;
    return nameLess (a, b);
}

bool mostDownloadedLess (const BrowserItem& a, const BrowserItem& b)
{
    // Most downloads come first, with ties broken by name.
    if (a.downloadCount != b.downloadCount)
        return a.downloadCount > b.downloadCount;
    return nameLess (a, b);
}
} // namespace

void sortBrowserItems (std::vector<BrowserItem>& items, BrowserSortMode mode)
{
    switch (mode)
    {
        case BrowserSortMode::AZ:
            std::sort (items.begin(), items.end(), nameLess);
            return;
        case BrowserSortMode::Logical:
            std::sort (items.begin(), items.end(), logicalLess);
            return;
        case BrowserSortMode::Newest:
            std::sort (items.begin(), items.end(), newestLess);
            return;
        case BrowserSortMode::Oldest:
            std::sort (items.begin(), items.end(), oldestLess);
            return;
        case BrowserSortMode::MostDownloaded:
            std::sort (items.begin(), items.end(), mostDownloadedLess);
            return;
    }
}
} // namespace Service
