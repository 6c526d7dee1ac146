#pragma once

#include "dsp/MillisecondClock.h"
#include "dsp/WallMillisecondClock.h"
#include "services/community/CommunityListResult.h"
#include "services/community/CommunityPreset.h"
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
// the service for every query. It lives in "community-catalog.xml" in the per-user maker folder:
// the items with the sync cursor on the root, read when the store is made and rewritten whole,
// atomically, by every save, so the cursor on disk always belongs to the items beside it. (Older
// versions kept the cursor in "community-catalog.meta.xml"; such a cache is still read, and the next
// save takes it over.) It keeps itself current by
// asking the service for changes (cold, delta and popular syncs, and a search fallback for queries
// the cache cannot answer). Message thread only; replies still queued when the store is destroyed
// are dropped.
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

    enum class SyncReason : std::uint8_t
    {
        OnlineOpened = 0, // a browser entered online mode
        QueryChanged = 1, // an online browser's text or tags changed
        EmptyResults = 2, // an online query without text and tags found nothing
        Forced = 3        // the Retry button, or a finished upload
    };

    static constexpr int schemaVersion = 6;        // the cursor on the catalogue's root
    static constexpr int twoFileSchemaVersion = 5; // the older form: the cursor in the meta file
    static constexpr juce::int64 queryChangedIntervalMs = 300000;
    static constexpr juce::int64 emptyResultsIntervalMs = 30000;
    static constexpr juce::int64 popularRefreshIntervalMs = 86400000;
    static constexpr juce::int64 fallbackIntervalMs = 5000;
    static constexpr int popularLimit = 500;
    static constexpr int newestPageSize = 1000;
    static constexpr int fallbackLimit = 100;
    static constexpr const char* catalogFileName = "community-catalog.xml";
    static constexpr const char* metaFileName = "community-catalog.meta.xml";

    // Reads both files; writes nothing, now or when destroyed. Sync intervals are measured on
    // `clock`, which must be a wall clock (milliseconds since 1970) and outlive the store.
    explicit CommunityCatalogStore (
        ZarvelCommunityClient* client,
        const dsp_core::MillisecondClock& clock = dsp_core::WallMillisecondClock::instance());

    CommunityCatalogStore (const CommunityCatalogStore&) = delete;
    CommunityCatalogStore& operator= (const CommunityCatalogStore&) = delete;

    // Writes the catalogue file with the cursor; then removes an older meta file. False when the
    // write failed: the previous file, with its cursor, stays.
    bool save();

    // Starts a sync unless one is running or the reason's minimum interval since the last completed
    // sync has not passed. True when a sync was started.
    bool requestSync (SyncReason reason);

    // Asks the service for what the cache could not answer (text or tags needed), each query at most
    // once per 5 s; the entries found are merged. True when a request was sent.
    bool requestSearchFallback (const juce::String& text, const juce::StringArray& tags);

    // Entries of the reply in order: active ones added or replaced by slug, others removed; the
    // cursor becomes the greatest "updatedAt". Saves and calls `onCatalogChanged`, also for none.
    void applyDelta (const std::vector<CommunityPreset>& entries);
    // The merging step of `applyDelta` alone: changes the items and returns the new cursor; saves,
    // stores and calls nothing.
    juce::String mergeDelta (const std::vector<CommunityPreset>& entries);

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
    void readCursor (const juce::XmlElement& element);
    juce::int64 now() const;
    void setSyncState (SyncState state);
    void dispatchSync();
    void dispatchColdSync();
    void dispatchDeltaSync();
    void handleColdSyncResult (CommunityListResult result);
    void handleDeltaSyncResult (CommunityListResult result);
    void maybeRefreshPopular();
    void mergeActivePresets (const std::vector<CommunityPreset>& entries);

    const dsp_core::MillisecondClock& clock;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CommunityCatalogStore)
};

// Writes the tree as an XML document (UTF-8 declaration, CR LF, the framework's default layout)
// over the target through the one atomic writer, making the target's folder first. False when
// nothing was written.
bool writeTreeAtomically (const juce::File& target, const juce::ValueTree& tree);
bool writeXmlAtomically (const juce::File& target, const juce::XmlElement& xml);
} // namespace Service
