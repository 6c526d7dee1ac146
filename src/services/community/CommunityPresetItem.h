#pragma once

#include "services/community/CommunityPreset.h"
#include "services/presets/BrowserItem.h"

#include <optional>

namespace Service
{
// The browser row of a catalogue entry: an online item with the entry's fields, its system tags and
// search text. Empty for an entry whose type is neither "curve" nor "preset".
std::optional<BrowserItem> communityPresetToBrowserItem (const CommunityPreset& entry);
} // namespace Service
