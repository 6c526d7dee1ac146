#pragma once

#include "services/presets/BrowserMetadata.h"
#include "services/presets/BrowserQuery.h"
#include "services/presets/PresetType.h"

#include <juce_data_structures/juce_data_structures.h>

namespace Service
{
// One row of a preset browser: a preset file of the local library or an entry of the online
// catalogue. A plain value; producers fill every field and call `buildSearchText` last.
struct BrowserItem
{
    juce::File file; // empty for an online item
    PresetType type = PresetType::Unknown;
    juce::String name;
    juce::String author;
    juce::String description;
    juce::StringArray tags;       // the preset's own, in stored order
    juce::StringArray systemTags; // derived from the kind and lane layout, never edited
    juce::int64 createdAtMs = 0;  // ms since 1970-01-01 UTC; 0 when unknown
    bool isFactory = false;
    juce::String factoryKey; // key in the factory-override store; empty unless a factory item
    juce::String searchText; // lower case; what search words are looked up in
    juce::String folder;     // local items: "User/...", a scan folder's name, or the factory-relative path
    bool isRemote = false;
    juce::String slug; // the preset's id on the community service
    juce::int64 fileSize = 0;
    int downloadCount = 0;
    juce::String updatedAt; // ISO 8601, online items only

    // Name, author, description, tags and system tags, lower-cased and joined by single blanks
    // (the four separators are there also around empty fields).
    void buildSearchText();

    // The query's filters in order (type, folder kind, folder prefix, tags, words); `words` are the
    // query text's search words, computed once per query.
    bool matches (const BrowserQuery& query, const juce::StringArray& words) const;

    // Sets the factory key of this item's file inside `factoryFolder` and lets the stored override's
    // non-empty name, description and tags replace the metadata's. `overrides` is the parsed
    // override store.
    void applyFactoryOverride (BrowserMetadata& metadata, const juce::File& factoryFolder,
                               const juce::ValueTree& overrides);

    // A factory item the user hid, according to the parsed override store.
    bool isHiddenFactoryItem (const juce::ValueTree& overrides) const;

    bool operator== (const BrowserItem&) const = default;
};
} // namespace Service
