/*
 * Turns one service catalogue entry into an online browser item, rebuilding its system tags and
 * search text.
 */
#include "services/community/CommunityPresetItem.h"

#include "services/community/CommunityReplies.h"
#include "services/presets/PresetTags.h"

namespace Service
{
std::optional<BrowserItem> communityPresetToBrowserItem (const CommunityPreset& entry)
{
    BrowserItem item;
    // Stricter than the cache's readItem: a missing or empty type is rejected here.
    if (entry.type == "curve")
        item.type = PresetType::TransferFunction;
    else if (entry.type == "preset")
        item.type = PresetType::FullPatch;
    else
        return std::nullopt;

    item.isRemote = true;
    item.isFactory = false;
    item.slug = entry.slug;
    item.name = entry.title;
    item.author = entry.author;
    item.description = entry.description;
    item.tags = entry.tags;
    item.fileSize = entry.fileSize;
    item.downloadCount = entry.downloadCount;
    // Goes through parseIsoTimestamp, so a time without a zone counts as UTC and an empty one
    // gives 0.
    item.createdAtMs = parseIsoTimestamp (entry.createdAt).toMilliseconds();
    item.updatedAt = entry.updatedAt;
    item.systemTags = onlineSystemTags (item.type);
    item.buildSearchText();
    return item;
}
} // namespace Service
