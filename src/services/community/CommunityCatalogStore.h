#pragma once

#include "services/presets/BrowserItem.h"

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Service
{
class ZarvelCommunityClient;

// The local copy of the community catalogue, which the online browser searches instead of asking
// the service for every query. It lives in two files in the per-user maker folder,
// "community-catalog.xml" (the items) and "community-catalog.meta.xml" (the sync cursor), read when
// the store is made and both rewritten whole, atomically, by every save. Message thread only.
class CommunityCatalogStore
{
public:
    enum class SyncState : std::uint8_t
    {
        Idle = 0,
        Syncing = 1,
        Failed = 2,
        Offline = 3
    };

    static constexpr int schemaVersion = 5;
    static constexpr const char* catalogFileName = "community-catalog.xml";
    static constexpr const char* metaFileName = "community-catalog.meta.xml";

    // Reads both files; writes nothing, now or when destroyed.
    explicit CommunityCatalogStore (ZarvelCommunityClient* client);

    CommunityCatalogStore (const CommunityCatalogStore&) = delete;
    CommunityCatalogStore& operator= (const CommunityCatalogStore&) = delete;

    // Writes the catalogue file, then the meta file; a failed write leaves the previous file.
    void save();

    static juce::ValueTree itemToTree (const BrowserItem& item);
    // Empty when the element's "type" is neither absent, "curve" nor "preset".
    static std::optional<BrowserItem> treeToItem (const juce::ValueTree& tree);

    juce::File getCatalogFile() const { return folder.getChildFile (catalogFileName); }
    juce::File getMetaFile() const { return folder.getChildFile (metaFileName); }

    std::function<void()> onCatalogChanged;
    std::function<void (SyncState)> onSyncStateChanged;

    ZarvelCommunityClient* client;  // not owned
    std::vector<BrowserItem> items; // in order of first insertion; each slug once
    juce::String lastSyncIso;       // the greatest "updatedAt" seen in a sync reply
    juce::int64 lastSyncMs = 0;
    juce::int64 lastPopularSyncMs = 0;
    std::atomic<bool> syncInFlight { false };
    SyncState syncState = SyncState::Idle;
    juce::File folder;
    std::unordered_map<std::string, juce::int64> lastFallbackRequestMs;

private:
    void load();
};

// Writes the tree as an XML document (UTF-8 declaration, CR LF, the framework's default layout)
// over the target through the one atomic writer, making the target's folder first. False when
// nothing was written.
bool writeTreeAtomically (const juce::File& target, const juce::ValueTree& tree);
bool writeXmlAtomically (const juce::File& target, const juce::XmlElement& xml);
} // namespace Service
