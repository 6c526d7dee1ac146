/*
 * Searches an in-memory community catalog for a browser query on the calling thread. It then hands
 * the sorted matches to the callback later, through the message queue.
 */
#include "services/community/CommunityBrowserSource.h"

#include "services/community/CommunityCatalogStore.h"
#include "services/presets/BrowserItemSort.h"

#include <juce_events/juce_events.h>

namespace Service
{
CommunityBrowserSource::CommunityBrowserSource (CommunityCatalogStore* catalogToSearch)
    : catalog (catalogToSearch)
{
}

void CommunityBrowserSource::fetch (const BrowserQuery& query,
                                    std::function<void (std::vector<BrowserItem>)> onResults,
                                    std::function<void (juce::String)> onError)
{
    onError = nullptr; // released at once: nothing here fails
    // Each fetch takes a new generation number, and a result whose number is no longer current is
    // dropped, so only the latest fetch reports.
    const int fetchNumber = ++generation;

    std::vector<BrowserItem> found;
    // With no catalog, the empty list is still delivered asynchronously.
    if (catalog != nullptr)
    {
        const auto words = tokeniseSearchText (query.text);
        found.reserve (catalog->items.size());
        for (const auto& item : catalog->items)
            if (item.matches (query, words))
                found.push_back (item);
        sortBrowserItems (found, query.sortMode);
    }

    juce::MessageManager::callAsync (
        [weak = juce::WeakReference<CommunityBrowserSource> (this), fetchNumber,
         onResults = std::move (onResults), found = std::move (found)]() mutable
        {
            auto* source = weak.get();
            // The result is also dropped when the source was destroyed before the queued call ran.
            if (source == nullptr || source->generation.load() != fetchNumber || !onResults)
                return;
            onResults (std::move (found));
        });
}
} // namespace Service
