/*
 * Turns the two local preset libraries into one list of browser items and answers queries over
 * that list. reload rescans each manager, builds an item per listed file through makeItem
 * (provider metadata, any factory override, then a folder label chosen by which root holds the
 * file), drops the factory items the override store hides and sorts A-Z. refreshFile patches a
 * single item of the same list after one file changes. query, countTags and buildFolderTree only
 * read the list; the override store is parsed once per reload or refresh and passed down by
 * reference.
 */
#include "services/presets/LocalBrowserSource.h"

#include "services/presets/BrowserFolderLabel.h"
#include "services/presets/BrowserItemSort.h"
#include "services/presets/FactoryOverrides.h"
#include "services/presets/PresetFileBytes.h"
#include "services/presets/PresetTags.h"

#include <algorithm>
#include <set>
#include <unordered_map>

namespace Service
{
namespace
{
// The file name without its extension; a name whose only dot is its first character stays whole.
juce::String nameFromFile (const juce::File& file)
{
    const auto fileName = file.getFileName();
    // For "Lead.v2.xml" the last dot wins, giving "Lead.v2"; with no dot lastIndexOfChar gives -1
    // and the whole name is kept.
    const int dot = fileName.lastIndexOfChar ('.');
    return dot > 0 ? fileName.substring (0, dot) : fileName;
}

bool isInside (const juce::File& file, const juce::File& folder)
{
    // The empty-path test means an empty folder File never counts as containing a file, whatever
    // isAChildOf would answer for it.
    return folder.getFullPathName().isNotEmpty() && file.isAChildOf (folder);
}

juce::int64 fileTimeMs (const juce::File& file)
{
    // A creation time of 0 is read as "not available".
    if (const auto born = fileCreationTimeMs (file); born != 0)
        return born;
    // Where the file system keeps no creation time, the closest it has.
    return file.getLastModificationTime().toMilliseconds();
}

bool isFactoryFileOf (const PresetManager* manager, const juce::File& file)
{
    return manager != nullptr && isInside (file, manager->getFactoryFolder());
}

// The extra scan folder a preset of the library was found through: none for factory and user
// presets, else the first listed folder that holds it.
const juce::File* scanFolderOf (const PresetManager& manager, const juce::File& file, bool isFactory)
{
    // Factory is checked first, so a factory preset never gets a scan-folder label even when it
    // also lies under a scan folder.
    if (isFactory || isInside (file, manager.getUserFolder()))
        return nullptr;
    const auto& custom = manager.extraScanFolders;
    // When scan folders nest, the order of extraScanFolders decides which one claims the file.
    const auto root = std::find_if (custom.begin(), custom.end(),
                                    [&file] (const juce::File& folder) { return isInside (file, folder); });
    // The pointer is into the manager's vector and stays valid only while extraScanFolders is not
    // resized.
    return root != custom.end() ? &*root : nullptr;
}

// Hangs each scan folder that supplied presets of the root's kind on the root's child it shows up
// as: the child whose name is the folder's own name, ignoring case, as the presets' folder texts
// begin with it.
void attachScanFolders (BrowserFolderNode& root, const PresetManager* manager,
                        const std::vector<BrowserItem>& items)
{
    if (manager == nullptr)
        return;
    // Keyed by address, so the pointers must come from the same extraScanFolders vector that is
    // iterated below, as scanFolderOf's do.
    std::set<const juce::File*> used;
    for (const auto& item : items)
        if ((int) item.type == root.kind)
            if (const auto* folder = scanFolderOf (*manager, item.file, item.isFactory))
                used.insert (folder);

    // Walking the manager's own list keeps each child's scanFolders in the manager's order.
    for (const auto& folder : manager->extraScanFolders)
    {
        if (used.count (&folder) == 0)
            continue;
        const auto name = folder.getFileName();
        auto child =
            std::find_if (root.children.begin(), root.children.end(),
                          [&name] (const BrowserFolderNode& c) { return c.name.equalsIgnoreCase (name); });
        // A folder whose name matches no child is skipped; two scan folders with the same name
        // both attach to one child, and a folder already attached is not added twice.
        if (child != root.children.end()
            && std::find (child->scanFolders.begin(), child->scanFolders.end(), folder)
                   == child->scanFolders.end())
            child->scanFolders.push_back (folder);
    }
}

struct StringHash
{
    // juce::String equality is case-sensitive, so keys that differ only in case are counted apart.
    size_t operator() (const juce::String& s) const noexcept { return (size_t) s.hashCode64(); }
};
} // namespace

LocalBrowserSource::LocalBrowserSource (PresetManager* fullPatches, PresetManager* transferFunctions,
                                        MetadataProvider provider, juce::String fullPatchLabel,
                                        juce::String transferFunctionLabel)
    : fullPatchManager (fullPatches)
    , transferFunctionManager (transferFunctions)
    , metadataProvider (std::move (provider))
    , fullPatchRootLabel (std::move (fullPatchLabel))
    , transferFunctionRootLabel (std::move (transferFunctionLabel))
{
}

PresetManager* LocalBrowserSource::managerFor (PresetType type) const
{
    // Every type but FullPatch, Unknown included, gets the transfer-function manager.
    return type == PresetType::FullPatch ? fullPatchManager : transferFunctionManager;
}

void LocalBrowserSource::reload()
{
    items.clear();
    // Parsed once and shared by both managers' items and the hidden filter below.
    const auto overrides = FactoryOverrides::load();
    addManagerItems (fullPatchManager, PresetType::FullPatch, overrides);
    addManagerItems (transferFunctionManager, PresetType::TransferFunction, overrides);

    // Removal runs after both managers are added, against the same parsed store used to build the
    // items.
    items.erase (std::remove_if (items.begin(), items.end(),
                                 [&overrides] (const BrowserItem& item)
                                 { return item.isHiddenFactoryItem (overrides); }),
                 items.end());
    sortBrowserItems (items, BrowserSortMode::AZ);
}

void LocalBrowserSource::addManagerItems (PresetManager* manager, PresetType type,
                                          const juce::ValueTree& overrides)
{
    if (manager == nullptr)
        return;
    // Rescanning first makes getPresetList reflect what is on disk now.
    manager->rescan();
    const auto list = manager->getPresetList();
    items.reserve (items.size() + list.size());
    for (const auto& entry : list)
        items.push_back (makeItem (entry.file, type, entry.isFactory, overrides));
}

BrowserItem LocalBrowserSource::makeItem (const juce::File& file, PresetType type, bool isFactory,
                                          const juce::ValueTree& overrides) const
{
    BrowserItem item;
    item.file = file;
    item.type = type;
    item.isFactory = isFactory;

    // With no provider every field is default, so the name below falls back to the file name.
    auto metadata = metadataProvider ? metadataProvider (file) : BrowserMetadata {};
    auto* manager = managerFor (type);
    // Runs before the fields below are copied out of metadata, so whatever it changes there
    // reaches the item.
    if (isFactory && manager != nullptr)
        item.applyFactoryOverride (metadata, manager->getFactoryFolder(), overrides);

    item.name = metadata.name.isNotEmpty() ? metadata.name : nameFromFile (file);
    item.author = metadata.author;
    item.description = metadata.description;
    item.tags = parsePresetTagText (metadata.tags);
    item.slug = metadata.remoteSlug;
    item.systemTags = localSystemTags (type, metadata.numLanes, metadata.mixerMode);
    // A stored time of 0 means none was recorded; the file's own time is used instead.
    item.createdAtMs = metadata.createdAtMs != 0 ? metadata.createdAtMs : fileTimeMs (file);

    if (manager != nullptr)
    {
        // The label is taken relative to whichever root holds the file: factory folder, user
        // folder, then a scan folder; a file under none keeps the item's default folder.
        if (isFactory)
        {
            item.folder = folderLabelForItem (file, manager->getFactoryFolder(), true, false);
        }
        else if (isInside (file, manager->getUserFolder()))
        {
            item.folder = folderLabelForItem (file, manager->getUserFolder(), false, false);
        }
        else if (const auto* root = scanFolderOf (*manager, file, false))
        {
            item.folder = folderLabelForItem (file, *root, false, true);
        }
    }

    // Called last, once every field has been filled in.
    item.buildSearchText();
    return item;
}

void LocalBrowserSource::refreshFile (const juce::File& file)
{
    // Looked up before the existence check, so a deleted file's item can still be found and
    // erased.
    auto found = std::find_if (items.begin(), items.end(),
                               [&file] (const BrowserItem& item) { return item.file == file; });

    if (file.getFullPathName().isEmpty() || !file.existsAsFile())
    {
        if (found != items.end())
            items.erase (found);
        return;
    }

    auto type = presetTypeForFile (file);
    // An Unknown type is never treated as factory.
    const bool isFactory = type != PresetType::Unknown && isFactoryFileOf (managerFor (type), file);
    const auto overrides = FactoryOverrides::load();
    auto item = makeItem (file, type, isFactory, overrides);

    // A factory file the user has just hidden is removed here rather than updated.
    if (item.isHiddenFactoryItem (overrides))
    {
        if (found != items.end())
            items.erase (found);
    }
    else if (found == items.end())
    {
        items.push_back (std::move (item));
        // Only an insertion re-sorts; a replacement below keeps its old position even if its name
        // changed, while query always sorts its own copy.
        sortBrowserItems (items, BrowserSortMode::AZ);
    }
    else
    {
        *found = std::move (item);
    }
}

std::vector<BrowserItem> LocalBrowserSource::query (const BrowserQuery& query) const
{
    // Tokenised once for the whole list rather than per item.
    const auto words = tokeniseSearchText (query.text);
    std::vector<BrowserItem> result;
    for (const auto& item : items)
        if (item.matches (query, words))
            result.push_back (item);
    sortBrowserItems (result, query.sortMode);
    return result;
}

std::vector<BrowserTagCount> LocalBrowserSource::countTags (const BrowserQuery& query) const
{
    // The folder prefix still applies; the tags and kinds do not, so every tag a further choice
    // could add stays listed.
    auto working = query;
    working.tags.clear();
    working.typeFilter = 0;
    working.folderKind = (int) PresetType::Unknown;
    const auto words = tokeniseSearchText (query.text);

    std::unordered_map<juce::String, int, StringHash> counts;
    for (const auto& item : items)
    {
        if (!item.matches (working, words))
            continue;
        for (const auto& tag : item.tags)
            ++counts[tag];
        for (const auto& tag : item.systemTags)
            ++counts[tag];
    }
    // try_emplace leaves real counts alone and adds a selected tag that no matching item carries
    // with count 0, so it stays listed and can be deselected.
    for (const auto& tag : query.tags)
        counts.try_emplace (tag, 0);

    std::vector<BrowserTagCount> result;
    result.reserve (counts.size());
    for (const auto& [tag, count] : counts)
        result.push_back ({ tag, count });
    // Example: counts {rock: 3, Ambient: 3, pad: 5} sort to pad, Ambient, rock: higher count
    // first, ties A-Z ignoring case.
    std::sort (result.begin(), result.end(),
               [] (const BrowserTagCount& a, const BrowserTagCount& b)
               { return a.count != b.count ? a.count > b.count : a.tag.compareIgnoreCase (b.tag) < 0; });
    return result;
}

BrowserFolderTree LocalBrowserSource::buildFolderTree (const BrowserQuery& query) const
{
    auto working = query;
    working.folder = {};
    // The folder is dropped so the counts show how many matches every folder would give, not only
    // the chosen one.
    const auto matching = this->query (working);

    // typeFilter 1 keeps only full patches, 2 only transfer functions, any other value both.
    const bool wantFullPatches = query.typeFilter != 2;
    const bool wantTransferFunctions = query.typeFilter != 1;
    BrowserFolderNode fullPatchRoot { fullPatchRootLabel, {}, (int) PresetType::FullPatch, 0, {}, {} };
    BrowserFolderNode transferFunctionRoot {
        transferFunctionRootLabel, {}, (int) PresetType::TransferFunction, 0, {}, {}
    };

    // Paths come from every item, not only matching ones; countItems then counts the matches and
    // pruneEmpty runs after it.
    for (const auto& item : items)
    {
        if (item.type == PresetType::FullPatch && wantFullPatches)
            fullPatchRoot.addItemPath (item);
        else if (item.type == PresetType::TransferFunction && wantTransferFunctions)
            transferFunctionRoot.addItemPath (item);
    }
    attachScanFolders (fullPatchRoot, fullPatchManager, items);
    attachScanFolders (transferFunctionRoot, transferFunctionManager, items);

    BrowserFolderTree tree;
    // The size of the folder-less match list, not the sum of the root counts.
    tree.totalCount = (int) matching.size();
    for (auto [root, wanted] : { std::pair { &fullPatchRoot, wantFullPatches },
                                 std::pair { &transferFunctionRoot, wantTransferFunctions } })
    {
        if (!wanted)
            continue;
        root->sortChildren();
        root->countItems (matching);
        root->pruneEmpty();
        // A root with nothing matching is left out of the tree; roots are moved out, so each local
        // is used only once.
        if (root->count > 0)
            tree.roots.push_back (std::move (*root));
    }
    return tree;
}
} // namespace Service
