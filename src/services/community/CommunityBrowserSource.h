#pragma once

#include "services/presets/BrowserItem.h"
#include "services/presets/BrowserQuery.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <vector>

namespace Service
{
class CommunityCatalogStore;

// Answers a browser query from the cached community catalogue: the matching items, sorted as the
// local library sorts them, delivered later on the message thread. A list whose fetch has been
// superseded (a newer fetch, or `generation` raised from outside) is dropped, and so is every list
// still queued when the source is destroyed. Sends nothing to the service. Message thread only.
class CommunityBrowserSource
{
public:
    explicit CommunityBrowserSource (CommunityCatalogStore* catalog);

    CommunityBrowserSource (const CommunityBrowserSource&) = delete;
    CommunityBrowserSource& operator= (const CommunityBrowserSource&) = delete;

    // Filters and sorts at once; only the delivery is deferred. `onError` is never called: the cache
    // cannot fail.
    void fetch (const BrowserQuery& query, std::function<void (std::vector<BrowserItem>)> onResults,
                std::function<void (juce::String)> onError);

    CommunityCatalogStore* catalog;    // not owned; may be null (every list is then empty)
    std::atomic<int> generation { 0 }; // the newest fetch; raised from outside to drop a list in flight

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (CommunityBrowserSource)
};
} // namespace Service
