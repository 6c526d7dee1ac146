#pragma once

#include "services/presets/BrowserFolderTree.h"
#include "services/presets/BrowserItem.h"
#include "services/presets/BrowserTagCount.h"
#include "services/presets/PresetManager.h"

#include <functional>
#include <vector>

namespace Service
{
// The two local preset libraries as one list of browser rows, and the answers to a browser's
// queries, tag counts and folder trees. Message thread only; the managers are read, not locked, so
// nothing else may change them during a reload or refresh.
class LocalBrowserSource
{
public:
    using MetadataProvider = std::function<BrowserMetadata (const juce::File&)>;

    LocalBrowserSource (PresetManager* fullPatchManager, PresetManager* transferFunctionManager,
                        MetadataProvider metadataProvider, juce::String fullPatchRootLabel,
                        juce::String transferFunctionRootLabel);

    // Rescans both libraries and rebuilds the list in A-Z order, without the factory presets the
    // user hid.
    void reload();

    // Brings one file's item up to date: a new file is inserted (and the list sorted again), a known
    // one replaced in place, a vanished or hidden one removed. File identity is the platform's.
    void refreshFile (const juce::File& file);

    // The matching items, sorted by the query's order; the list itself is not changed.
    std::vector<BrowserItem> query (const BrowserQuery& query) const;

    // How many items matching the query's text and folder (whatever its tags and kinds) carry each
    // tag and system tag, most frequent first; the query's own tags are always listed.
    std::vector<BrowserTagCount> countTags (const BrowserQuery& query) const;

    // The folders holding items of each kind, counting the items that match the query without its
    // folder.
    BrowserFolderTree buildFolderTree (const BrowserQuery& query) const;

    const std::vector<BrowserItem>& getItems() const { return items; }

    // Not owned; either may be null.
    PresetManager* fullPatchManager = nullptr;
    PresetManager* transferFunctionManager = nullptr;
    MetadataProvider metadataProvider; // may be empty: every file then gets the default metadata
    juce::String fullPatchRootLabel;
    juce::String transferFunctionRootLabel;

private:
    std::vector<BrowserItem> items;

    // `overrides` is the factory-override store, parsed once per reload or refresh.
    void addManagerItems (PresetManager* manager, PresetType type, const juce::ValueTree& overrides);
    BrowserItem makeItem (const juce::File& file, PresetType type, bool isFactory,
                          const juce::ValueTree& overrides) const;
    PresetManager* managerFor (PresetType type) const;

    JUCE_DECLARE_NON_COPYABLE (LocalBrowserSource)
};
} // namespace Service
