#pragma once

#include "services/community/CommunityCatalogStore.h"
#include "services/presets/BrowserItem.h"
#include "services/presets/BrowserQuery.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace Service
{
class CommunityBrowserSource;
class LocalBrowserSource;
class PresetManager;
class ZarvelCommunityClient;

// The state and operations behind one preset browser view: the query, the result rows, the
// selected row and the actions on the selected preset. Rows come from the local library or, in
// online mode, from the cached community catalogue. It reports only through its callbacks (each
// skipped when unset) and is driven by the view's and the owner's calls. Message thread only;
// community replies still queued when it is destroyed are dropped.
class PresetBrowserController
{
public:
    // The edit pane's metadata; `tags` is one text, the tags joined with ", ".
    struct MetadataEdit
    {
        juce::String name;
        juce::String description;
        juce::String tags;
        juce::String author;
    };

    // `browserKind` 0 is the full-patch browser, 1 the lane browser (transfer functions only).
    PresetBrowserController (LocalBrowserSource* localSource, PresetManager* fullPatchManager,
                             PresetManager* transferFunctionManager, int browserKind);

    PresetBrowserController (const PresetBrowserController&) = delete;
    PresetBrowserController& operator= (const PresetBrowserController&) = delete;

    // Rescans the library, resets the query, re-queries, marks the browser open and asks the owner
    // to show it. The online mode stays.
    void reloadLocalLibrary();
    // Marks the browser closed, then asks the owner to hide it.
    void requestClose();

    void setSearchText (const juce::String& text);
    void toggleTag (const juce::String& tag);
    bool isTagSelected (const juce::String& tag) const;
    // `folderKind` a `PresetType` value, 2 for no folder filter. Ignored in online mode.
    void setFolderFilter (int folderKind, const juce::String& folder);
    // Clears text, tags and folder and sorts A-Z; the type filter stays.
    void clearFilters();
    // Re-queries the local library, keeping the selected file selected when it still matches.
    void applyFilters();

    void setSelectedIndex (int index);
    // Valid until the rows are next replaced; null without a selection.
    const BrowserItem* getSelectedItem() const;
    // File identity is the platform's (case-sensitive here).
    int indexOfFile (const juce::File& file) const;
    // Reveals a saved file, clearing the filters when they hide it.
    bool selectFile (const juce::File& file);

    bool loadSelected();
    // Factory rows are edited through their override (the author is not used); others in the file.
    bool saveSelectedMetadata (const MetadataEdit& edit);
    // Factory rows are hidden; user files go to the trash. False, with the file kept, when neither
    // can be done.
    bool deleteSelected();
    // Removes every scan folder of that kind whose name is `folderName`.
    void removeCustomFolder (int presetType, const juce::String& folderName);

    void setOnlineMode (bool online);
    // Asks the community source for the rows of the current query.
    void refreshOnlineResults();
    // False, calling neither callback, when the upload cannot start (except the two payload
    // checks, which report through `onError`).
    bool uploadSelected (std::function<void (juce::String)> onSuccess,
                         std::function<void (int, juce::String)> onError);
    bool downloadSelected (juce::File targetFolder, std::function<void (juce::File)> onDone,
                           std::function<void (juce::String)> onError);
    bool previewSelected (std::function<void()> onDone, std::function<void (juce::String)> onError);

    static constexpr size_t maxUploadBytes = 1048576;

    std::function<void()> onOpenRequested;
    std::function<void()> onCloseRequested;
    std::function<void (bool)> onLoadingChanged;
    std::function<void (juce::String)> onOnlineError;
    std::function<void (CommunityCatalogStore::SyncState)> onSyncStateChanged;
    std::function<void (const juce::File&)> onLoadPreset;
    std::function<void (const juce::File&)> onLoadCurve;
    std::function<void (const juce::MemoryBlock&, const BrowserItem&)> onPreviewData;
    std::function<void (const juce::File&, const BrowserItem&)> onDownloaded;
    std::function<void (const BrowserItem&)> onPresetLoaded;
    std::function<void()> onResultsChanged;
    std::function<void()> onSelectionChanged;

    LocalBrowserSource* localSource;        // not owned
    PresetManager* fullPatchManager;        // not owned
    PresetManager* transferFunctionManager; // not owned
    int browserKind;
    BrowserQuery query;
    std::vector<BrowserItem> results; // in display order
    int selectedIndex = -1;
    bool isOpen = false;
    bool onlineMode = false;
    ZarvelCommunityClient* client = nullptr;           // not owned; may be null
    CommunityBrowserSource* communitySource = nullptr; // not owned; may be null
    CommunityCatalogStore* catalogStore = nullptr;     // not owned; may be null
    bool onlineLoading = false;
    juce::int64 previewGeneration = 0;

private:
    void setOnlineResults (std::vector<BrowserItem> items);
    void handleOnlineResults (std::vector<BrowserItem> items);
    void handleOnlineError (const juce::String& text);
    void setOnlineLoading (bool loading);
    void requestQuerySync();
    int indexOfSlug (const juce::String& slug) const;
    // After a row went away: no selection, the library updated, re-queried, the view told.
    void deselectAndRequery (const std::function<void()>& updateLibrary);

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetBrowserController)
};
} // namespace Service
