/*
 * Holds the per-item logic the browser uses: building the lower-cased search text, testing an item
 * against a query, and applying or checking factory overrides from a store the caller loaded once.
 */
#include "services/presets/BrowserItem.h"

#include "services/presets/FactoryOverrides.h"

namespace Service
{
void BrowserItem::buildSearchText()
{
    searchText = (name + " " + author + " " + description + " " + tags.joinIntoString (" ") + " "
                  + systemTags.joinIntoString (" "))
                     .toLowerCase();
}

bool BrowserItem::matches (const BrowserQuery& query, const juce::StringArray& words) const
{
    // Type filters other than 1 and 2 let every kind through.
    if (query.typeFilter == 1 && type != PresetType::FullPatch)
        return false;
    if (query.typeFilter == 2 && type != PresetType::TransferFunction)
        return false;

    if (query.folderKind != (int) PresetType::Unknown && (int) type != query.folderKind)
        return false;

    // A prefix of characters, not of path components: "User/Bass" admits "User/Bass Guitars".
    if (query.folder.isNotEmpty() && !folder.startsWithIgnoreCase (query.folder))
        return false;

    for (const auto& wanted : query.tags)
        if (!tags.contains (wanted, true) && !systemTags.contains (wanted, true))
            return false;

    for (const auto& word : words)
        if (!searchText.contains (word))
            return false;
    return true;
}

void BrowserItem::applyFactoryOverride (BrowserMetadata& metadata, const juce::File& factoryFolder,
                                        const juce::ValueTree& overrides)
{
    // The key is the factory folder's name plus the relative path. An item outside the folder gets
    // an empty key and the default override, which leaves the metadata unchanged.
    factoryKey = FactoryOverrides::relativeKey (file, factoryFolder, factoryFolder.getFileName());
    const auto override = FactoryOverrides::get (overrides, factoryKey);
    if (override.name.isNotEmpty())
        metadata.name = override.name;
    if (override.description.isNotEmpty())
        metadata.description = override.description;
    if (override.tags.isNotEmpty())
        metadata.tags = override.tags;
}

bool BrowserItem::isHiddenFactoryItem (const juce::ValueTree& overrides) const
{
    return isFactory && factoryKey.isNotEmpty() && FactoryOverrides::isHidden (overrides, factoryKey);
}
} // namespace Service
