#include "services/community/CommunityCatalogStore.h"
#include "services/community/CommunityPresetItem.h"
#include "services/community/ZarvelCommunityClient.h"

#include <unordered_map>

namespace Service
{
namespace
{
CommunityCatalogStore::SyncState failureStateOf (const CommunityListResult& result)
{
    return result.errorKind == CommunityErrorKind::Network ? CommunityCatalogStore::SyncState::Offline
                                                           : CommunityCatalogStore::SyncState::Failed;
}

ZarvelCommunityClient::ListQuery listQuery (const juce::String& sort, int limit)
{
    ZarvelCommunityClient::ListQuery query;
    query.sort = sort;
    query.limit = limit;
    return query;
}

// Index by slug of the items, so that merging a page costs one look-up per entry.
std::unordered_map<juce::String, size_t> indexBySlug (const std::vector<BrowserItem>& items)
{
    std::unordered_map<juce::String, size_t> index;
    index.reserve (items.size() * 2);
    for (size_t i = 0; i < items.size(); ++i)
        index.emplace (items[i].slug, i); // the first of a slug wins, as a front-to-back search would
    return index;
}

// Stores the item under its slug: in place of the indexed one, else appended.
void storeBySlug (std::vector<BrowserItem>& items, std::unordered_map<juce::String, size_t>& index,
                  BrowserItem item)
{
    if (const auto found = index.find (item.slug); found != index.end())
    {
        items[found->second] = std::move (item);
        return;
    }
    index.emplace (item.slug, items.size());
    items.push_back (std::move (item));
}

// Every listing reply reaches the store only while it lives: the editor may close with replies
// still queued for the message thread.
template <typename Handler>
std::function<void (CommunityListResult)> whileAlive (CommunityCatalogStore* store, Handler handler)
{
    return [weak = juce::WeakReference<CommunityCatalogStore> (store),
            handler = std::move (handler)] (CommunityListResult result) mutable
    {
        if (auto* alive = weak.get())
            handler (*alive, std::move (result));
    };
}
} // namespace

juce::int64 CommunityCatalogStore::now() const
{
    return (juce::int64) clock.nowMs();
}

void CommunityCatalogStore::setSyncState (SyncState state)
{
    if (syncState == state)
        return;
    syncState = state;
    if (onSyncStateChanged)
        onSyncStateChanged (state);
}

bool CommunityCatalogStore::requestSync (SyncReason reason)
{
    if (syncInFlight || client == nullptr)
        return false;

    if (lastSyncMs != 0)
    {
        // A negative elapsed time means the clock was set back: every reason goes through.
        const auto elapsed = now() - lastSyncMs;
        if (elapsed >= 0)
        {
            switch (reason)
            {
                case SyncReason::QueryChanged:
                    if (elapsed < queryChangedIntervalMs)
                        return false;
                    break;
                case SyncReason::EmptyResults:
                    if (elapsed < emptyResultsIntervalMs)
                        return false;
                    break;
                case SyncReason::OnlineOpened:
                case SyncReason::Forced:
                    break;
                default:
                    return false;
            }
        }
    }

    dispatchSync();
    return true;
}

void CommunityCatalogStore::dispatchSync()
{
    syncInFlight = true;
    setSyncState (SyncState::Syncing);
    if (lastSyncIso.isNotEmpty())
        dispatchDeltaSync();
    else
        dispatchColdSync();
}

void CommunityCatalogStore::dispatchColdSync()
{
    client->listPresets (listQuery ("popular", popularLimit),
                         whileAlive (this,
                                     [] (CommunityCatalogStore& store, CommunityListResult popular)
                                     {
                                         // A failed popular list leaves its time at 0, so the next
                                         // delta sync fetches it again.
                                         if (popular.error.isEmpty())
                                         {
                                             store.lastPopularSyncMs = store.now();
                                             store.mergeActivePresets (popular.presets);
                                         }
                                         store.client->paginatedListPresets (
                                             listQuery ("newest", newestPageSize),
                                             whileAlive (&store,
                                                         [] (CommunityCatalogStore& s, CommunityListResult r)
                                                         { s.handleColdSyncResult (std::move (r)); }));
                                     }));
}

void CommunityCatalogStore::handleColdSyncResult (CommunityListResult result)
{
    syncInFlight = false;
    if (result.error.isNotEmpty())
    {
        setSyncState (failureStateOf (result));
        return;
    }
    applyDelta (result.presets);
    setSyncState (SyncState::Idle);
}

void CommunityCatalogStore::dispatchDeltaSync()
{
    // Every page since the cursor is read (the cursor stays put while paging, so the offsets hold)
    // and applied together: a single page would drop the changes behind it for good.
    auto query = listQuery ("newest", newestPageSize);
    query.since = lastSyncIso;
    client->paginatedListPresets (
        std::move (query), whileAlive (this, [] (CommunityCatalogStore& store, CommunityListResult result)
                                       { store.handleDeltaSyncResult (std::move (result)); }));
}

void CommunityCatalogStore::handleDeltaSyncResult (CommunityListResult result)
{
    if (result.error.isNotEmpty())
    {
        syncInFlight = false;
        setSyncState (failureStateOf (result));
        return;
    }

    // The listing stops at its page cap; what changed beyond it cannot be read since the cursor, so
    // the catalogue is listed afresh instead (the cursor is left as it was until that succeeds).
    const auto cap = (size_t) ZarvelCommunityClient::maxPagesPerListing * (size_t) newestPageSize;
    if (result.presets.size() >= cap)
    {
        dispatchColdSync();
        return;
    }

    applyDelta (result.presets);
    maybeRefreshPopular();
}

void CommunityCatalogStore::maybeRefreshPopular()
{
    const auto sincePopular = now() - lastPopularSyncMs;
    if (lastPopularSyncMs != 0 && sincePopular >= 0 && sincePopular < popularRefreshIntervalMs)
    {
        syncInFlight = false;
        setSyncState (SyncState::Idle);
        return;
    }

    client->listPresets (listQuery ("popular", popularLimit),
                         whileAlive (this,
                                     [] (CommunityCatalogStore& store, CommunityListResult popular)
                                     {
                                         store.syncInFlight = false;
                                         // A failed refresh is not reported: the delta went through.
                                         if (popular.error.isEmpty())
                                         {
                                             store.lastPopularSyncMs = store.now();
                                             if (popular.presets.empty())
                                                 store.save(); // keeps the new time
                                             else
                                                 store.mergeActivePresets (popular.presets);
                                         }
                                         store.setSyncState (SyncState::Idle);
                                     }));
}

void CommunityCatalogStore::applyDelta (const std::vector<CommunityPreset>& entries)
{
    lastSyncIso = mergeDelta (entries);
    lastSyncMs = now();
    save();
    if (onCatalogChanged)
        onCatalogChanged();
}

juce::String CommunityCatalogStore::mergeDelta (const std::vector<CommunityPreset>& entries)
{
    auto cursor = lastSyncIso;
    auto index = indexBySlug (items);
    // Removals are marked and compacted at the end, keeping the order of the rest, instead of
    // shifting the whole list once per deleted entry.
    std::vector<bool> removed (items.size(), false);

    for (const auto& entry : entries)
    {
        if (entry.updatedAt.compare (cursor) > 0)
            cursor = entry.updatedAt;

        if (entry.status == "active")
        {
            if (auto item = communityPresetToBrowserItem (entry))
            {
                storeBySlug (items, index, std::move (*item));
                removed.resize (items.size(), false);
            }
            continue;
        }

        if (const auto found = index.find (entry.slug); found != index.end())
        {
            removed[found->second] = true;
            index.erase (found);
        }
    }

    if (std::find (removed.begin(), removed.end(), true) != removed.end())
    {
        size_t kept = 0;
        for (size_t i = 0; i < items.size(); ++i)
            if (!removed[i])
            {
                if (kept != i)
                    items[kept] = std::move (items[i]);
                ++kept;
            }
        items.resize (kept);
    }
    return cursor;
}

void CommunityCatalogStore::mergeActivePresets (const std::vector<CommunityPreset>& entries)
{
    if (entries.empty())
        return;

    auto index = indexBySlug (items);
    bool stored = false;
    for (const auto& entry : entries)
    {
        if (entry.status != "active")
            continue;
        if (auto item = communityPresetToBrowserItem (entry))
        {
            storeBySlug (items, index, std::move (*item));
            stored = true;
        }
    }

    if (!stored)
        return;
    save();
    if (onCatalogChanged)
        onCatalogChanged();
}

bool CommunityCatalogStore::requestSearchFallback (const juce::String& text, const juce::StringArray& tags)
{
    if ((text.isEmpty() && tags.isEmpty()) || client == nullptr)
        return false;

    const auto key = (text + "|" + tags.joinIntoString (",")).toStdString();
    const auto time = now();
    if (const auto found = lastFallbackRequestMs.find (key);
        found != lastFallbackRequestMs.end() && time - found->second < fallbackIntervalMs)
        return false;
    lastFallbackRequestMs[key] = time;

    auto query = listQuery ("newest", fallbackLimit);
    query.q = text;
    query.tags = tags;
    client->listPresets (std::move (query),
                         whileAlive (this,
                                     [] (CommunityCatalogStore& store, CommunityListResult result)
                                     {
                                         if (result.error.isEmpty())
                                             store.mergeActivePresets (result.presets);
                                         else if (!store.syncInFlight)
                                             store.setSyncState (failureStateOf (result));
                                     }));
    return true;
}
} // namespace Service
