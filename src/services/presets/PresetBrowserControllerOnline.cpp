/*
 * Runs the browser controller's online side. It switches between the local list and community
 * results, fetches result lists, and uploads, downloads and previews the selected preset through
 * the community client. Replies arrive later through callbacks wrapped so that they reach the
 * controller only while it still exists. The online list is replaced by setOnlineResults, which
 * keeps the selected remote row by its slug. Leaving online mode raises the community source's
 * generation, and previewSelected keeps its own counter so that only the newest preview is
 * delivered.
 */
#include "services/community/CommunityBrowserSource.h"
#include "services/community/ZarvelCommunityClient.h"
#include "services/presets/LocalBrowserSource.h"
#include "services/presets/PresetBrowserController.h"
#include "services/presets/PresetFileMetadata.h"

namespace Service
{
namespace
{
// The text of a failed transfer: no connection, else the service's own text, else the fallback.
juce::String transferErrorText (CommunityErrorKind kind, const juce::String& error, const char* fallback)
{
    // Network failures get a fixed message whatever the service sent: kind Network with error
    // "timeout" yields "No internet connection".
    if (kind == CommunityErrorKind::Network)
        return "No internet connection";
    // Any other kind uses the service's text when there is some, else the caller's fallback, such
    // as "Upload failed".
    return error.isNotEmpty() ? error : juce::String (fallback);
}

// A reply reaches the controller only while it lives: the editor may close with replies queued.
template <typename Result, typename Handler>
std::function<void (Result)> whileAlive (PresetBrowserController* controller, Handler handler)
{
    // A weak reference is captured instead of the raw pointer, so a reply that comes after the
    // controller is destroyed finds get() null and the handler is skipped. The handler is moved in
    // and called with the controller as its first argument.
    return [weak = juce::WeakReference<PresetBrowserController> (controller),
            handler = std::move (handler)] (Result result) mutable
    {
        if (auto* alive = weak.get())
            handler (*alive, std::move (result));
    };
}
} // namespace

// Linear search of the current results. When slugs repeat, the first match wins, and -1 means the
// slug is not listed, which callers store as no selection.
int PresetBrowserController::indexOfSlug (const juce::String& slug) const
{
    for (size_t i = 0; i < results.size(); ++i)
        if (results[i].slug == slug)
            return (int) i;
    return -1;
}

void PresetBrowserController::setOnlineLoading (bool loading)
{
    // The flag is stored before notifying, so a listener that reads onlineLoading sees the new
    // value.
    onlineLoading = loading;
    if (onLoadingChanged)
        onLoadingChanged (loading);
}

void PresetBrowserController::setOnlineMode (bool online)
{
    // A call with the mode already in force does nothing, so the query and selection are not reset
    // a second time.
    if (online == onlineMode)
        return;

    // A selection is remembered only when it is remote and only when leaving online mode, so the
    // same preset can be selected again if a local item carries its slug.
    juce::String rememberedSlug;
    if (!online)
        if (const auto* selected = getSelectedItem(); selected != nullptr && selected->isRemote)
            rememberedSlug = selected->slug;

    onlineMode = online;
    // An index into one list means nothing in the other, so the selection is cleared before either
    // branch rebuilds the results.
    selectedIndex = -1;

    if (online)
    {
        // Online browsing starts with no folder, folder kind 2 and the most-downloaded order.
        query.folder.clear();
        query.folderKind = 2;
        query.sortMode = BrowserSortMode::MostDownloaded;
        // The old local rows are cleared and listeners are told at once, so the view does not keep
        // showing local items while remote ones load.
        results.clear();
        if (onResultsChanged)
            onResultsChanged();
        if (onSelectionChanged)
            onSelectionChanged();
        // The rows arrive when the store reports a change and the owner refreshes.
        if (catalogStore != nullptr)
            catalogStore->requestSync (CommunityCatalogStore::SyncReason::OnlineOpened);
        else
            refreshOnlineResults();
        return;
    }

    if (communitySource != nullptr)
        ++communitySource->generation; // a list still on its way is dropped
    setOnlineLoading (false);
    // Most-downloaded is chosen only for community rows, so the local list falls back to A–Z. Any
    // other order the user chose stays.
    if (query.sortMode == BrowserSortMode::MostDownloaded)
        query.sortMode = BrowserSortMode::AZ;
    applyFilters();

    // If applyFilters listed a local file carrying the remembered slug, that row is selected
    // again, and listeners are told only when this changes the index.
    if (rememberedSlug.isNotEmpty())
    {
        const auto index = indexOfSlug (rememberedSlug);
        if (index >= 0 && index != selectedIndex)
        {
            selectedIndex = index;
            if (onSelectionChanged)
                onSelectionChanged();
        }
    }
}

void PresetBrowserController::refreshOnlineResults()
{
    // Without a community source there is nothing to fetch, and loading is cleared so that the
    // state does not stay set.
    if (communitySource == nullptr)
    {
        setOnlineLoading (false);
        return;
    }

    // Loading is raised before the fetch. It is lowered by handleOnlineResults or
    // handleOnlineError, or by leaving online mode.
    setOnlineLoading (true);
    communitySource->fetch (
        query,
        whileAlive<std::vector<BrowserItem>> (
            this, [] (PresetBrowserController& controller, std::vector<BrowserItem> items)
            { controller.handleOnlineResults (std::move (items)); }),
        whileAlive<juce::String> (this, [] (PresetBrowserController& controller, juce::String text)
                                  { controller.handleOnlineError (text); }));
}

// Replaces the rows without notifying; the caller does that. The remote selection is carried over
// by slug, so a refresh that reorders the rows keeps the same preset selected, and a preset that
// vanished leaves the selection at -1.
void PresetBrowserController::setOnlineResults (std::vector<BrowserItem> items)
{
    juce::String rememberedSlug;
    if (const auto* selected = getSelectedItem(); selected != nullptr && selected->isRemote)
        rememberedSlug = selected->slug;

    results = std::move (items);
    selectedIndex = rememberedSlug.isNotEmpty() ? indexOfSlug (rememberedSlug) : -1;
}

void PresetBrowserController::handleOnlineResults (std::vector<BrowserItem> items)
{
    setOnlineResults (std::move (items));
    setOnlineLoading (false);
    if (onResultsChanged)
        onResultsChanged();
    if (onSelectionChanged)
        onSelectionChanged();

    // Non-empty results, or the absence of a catalog store, end the handling here.
    if (!results.empty() || catalogStore == nullptr)
        return;
    // An empty answer to a query with text or tags asks the store for a search fallback: text
    // "bass" with no hits calls requestSearchFallback ("bass", tags). An unfiltered empty list
    // requests a sync with reason EmptyResults.
    if (query.text.isNotEmpty() || !query.tags.isEmpty())
        catalogStore->requestSearchFallback (query.text, query.tags);
    else
        catalogStore->requestSync (CommunityCatalogStore::SyncReason::EmptyResults);
}

void PresetBrowserController::handleOnlineError (const juce::String& text)
{
    // Loading is cleared before the text is passed on, so the view is not left waiting after a
    // failure.
    setOnlineLoading (false);
    if (onOnlineError)
        onOnlineError (text);
}

// True only when an upload was started, and the callbacks then report the outcome later. False
// means either that nothing eligible was selected (no callback runs) or that reading or the size
// check failed (onError has already run).
bool PresetBrowserController::uploadSelected (std::function<void (juce::String)> onSuccess,
                                              std::function<void (int, juce::String)> onError)
{
    const auto* selected = getSelectedItem();
    // Only a local, non-factory full patch or transfer function whose file still exists can be
    // shared, and only with a client.
    if (selected == nullptr || selected->isRemote || selected->isFactory || client == nullptr)
        return false;
    if (selected->type != PresetType::FullPatch && selected->type != PresetType::TransferFunction)
        return false;
    if (!selected->file.existsAsFile())
        return false;

    // Values are copied out of the selected item because the reply runs later, when the selection
    // or the results may have changed.
    const auto file = selected->file;
    const auto title = selected->name;
    const auto description = selected->description;
    const auto tags = selected->tags;
    const auto author = selected->author;
    // The type label sent with the upload is "curve" for a transfer function, otherwise "preset".
    const juce::String type = selected->type == PresetType::TransferFunction ? "curve" : "preset";

    juce::MemoryBlock payload;
    // The payload is the preset without its metadata child; title, description, tags and type go
    // as separate arguments.
    if (!readPresetForUpload (file, payload))
    {
        if (onError)
            onError (0, "Could not read preset file for upload");
        return false;
    }
    // The size is checked after the metadata is stripped. A larger preset is refused here with
    // status 413, so the view receives the same shape of error as from the service.
    if (payload.getSize() > maxUploadBytes)
    {
        if (onError)
            onError (413, "Preset is too large to share");
        return false;
    }

    // Not dropped with the controller: the stamp concerns only the file, and without it the
    // published preset would not be recognised as the user's own. The callbacks belong to the view
    // and run only while the controller lives.
    client->uploadPreset (
        std::move (payload), file.getFileName(), title, description, tags.joinIntoString (","), type,
        [weak = juce::WeakReference<PresetBrowserController> (this), file, title, description, tags, author,
         onSuccess = std::move (onSuccess), onError = std::move (onError)] (CommunityUploadResult result)
        {
            // Success needs both an empty error and a slug. An error-free reply with no slug falls
            // through to the error path with the "Upload failed" fallback.
            if (result.error.isEmpty() && result.slug.isNotEmpty())
            {
                // A failed stamp is not reported: the preset is published all the same.
                stampPresetRemoteMetadata (file, result.slug, title, description, tags, author);
                if (weak.get() != nullptr && onSuccess)
                    onSuccess (result.slug);
                return;
            }
            // The HTTP status is passed through unchanged, including on a network failure.
            if (weak.get() != nullptr && onError)
                onError (result.httpStatus,
                         transferErrorText (result.errorKind, result.error, "Upload failed"));
        });
    return true;
}

// False when no remote preset is selected or there is no client. Otherwise true, and onDone or
// onError runs later, or at once when the library already holds a copy.
bool PresetBrowserController::downloadSelected (juce::File targetFolder,
                                                std::function<void (juce::File)> onDone,
                                                std::function<void (juce::String)> onError)
{
    const auto* selected = getSelectedItem();
    if (selected == nullptr || !selected->isRemote || client == nullptr)
        return false;

    // A copy already in the library (a file stamped with the slug) answers at once.
    if (selected->slug.isNotEmpty() && localSource != nullptr)
        for (const auto& item : localSource->getItems())
            if (item.slug == selected->slug && item.file.getFullPathName().isNotEmpty()
                && item.file.existsAsFile())
            {
                const auto local = item.file;
                if (onDone)
                    onDone (local);
                return true;
            }

    // The extension follows the kind: a full patch gets "kxdpreset", every other type "tfunc".
    const juce::String extension = selected->type == PresetType::FullPatch ? "kxdpreset" : "tfunc";
    client->downloadPreset (
        selected->slug, std::move (targetFolder), extension,
        whileAlive<CommunityDownloadResult> (
            this,
            [onDone = std::move (onDone), onError = std::move (onError)] (PresetBrowserController&,
                                                                          CommunityDownloadResult result)
            {
                // A result counts only if the returned file exists on disk. An error-free reply
                // without a file is reported with the "Download failed" fallback.
                if (result.error.isEmpty() && result.file.getFullPathName().isNotEmpty()
                    && result.file.existsAsFile())
                {
                    if (onDone)
                        onDone (result.file);
                    return;
                }
                if (onError)
                    onError (transferErrorText (result.errorKind, result.error, "Download failed"));
            }));
    return true;
}

// Fetches the selected remote preset's bytes and hands them, with its row, to onPreviewData,
// without saving a file.
bool PresetBrowserController::previewSelected (std::function<void()> onDone,
                                               std::function<void (juce::String)> onError)
{
    const auto* selected = getSelectedItem();
    if (selected == nullptr || !selected->isRemote || client == nullptr)
        return false;

    // The row is copied so the callback can pass it on even after the results list has been
    // replaced.
    auto row = *selected;
    // Each call takes a new number. If previews started as 5 and then 6, previewGeneration is 6
    // when the reply to 5 arrives, so that reply is dropped and neither callback runs.
    const auto number = ++previewGeneration;
    const auto slug = row.slug;
    client->fetchPresetBytes (
        slug,
        whileAlive<CommunityFetchResult> (
            this,
            [number, row = std::move (row), onDone = std::move (onDone),
             onError = std::move (onError)] (PresetBrowserController& controller, CommunityFetchResult result)
            {
                if (controller.previewGeneration != number)
                    return; // a newer preview has started
                // Empty data counts as a failure even when there is no error text.
                if (result.error.isEmpty() && result.data.getSize() > 0)
                {
                    if (controller.onPreviewData)
                        controller.onPreviewData (result.data, row);
                    if (onDone)
                        onDone();
                    return;
                }
                if (onError)
                    onError (transferErrorText (result.errorKind, result.error, "Preview failed"));
            }));
    return true;
}
} // namespace Service
