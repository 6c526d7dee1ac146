#pragma once

#include "services/presets/BrowserItem.h"

#include <vector>

namespace Service
{
// Sorts by one of the five orders; each is a strict less-than comparing texts as the framework's
// case-insensitive comparison does (upper-cased code points, not a locale collation). The sort is not
// stable. A mode outside the five leaves the list as it is.
void sortBrowserItems (std::vector<BrowserItem>& items, BrowserSortMode mode);
} // namespace Service
