/*
 * Tests the local preset browser source against real preset files written into a temporary
 * library. It covers listing and sorting on reload, refreshing single files after saves, edits and
 * deletes, text and tag queries, folder trees and tag counts. The helpers build transfer-function
 * and full-patch bytes, stamp metadata onto them, and flatten items, folder nodes and trees into
 * lines of text so that a whole result compares in one EXPECT_EQ. A source lists nothing until its
 * first reload, so each test reloads before reading items, trees or counts. SummaryLibrary builds
 * the one library shape shared by the three summary tests.
 */
#include "services/presets/BrowserMetadataProvider.h"
#include "services/presets/FactoryOverrides.h"
#include "services/presets/LocalBrowserSource.h"
#include "services/presets/PresetFileBytes.h"
#include "services/presets/PresetFileMetadata.h"
#include "services/presets/TransferFunctionPresetFormat.h"
#include "support/FullPatchFixture.h"
#include "support/PresetLibraryFixture.h"

#include <gtest/gtest.h>

#include <functional>

#include <map>

using namespace Service;
using test_support::PresetLibraryFixture;

namespace
{
juce::MemoryBlock curvePreset (const juce::String& artist = "Factory")
{
    // A flat curve of 16384 samples, all 0.25. Only the stored artist changes between calls, so
    // user presets can be told apart from factory ones by author.
    const auto encoded = encodeTransferFunctionPreset (std::vector<double> (16384, 0.25), artist);
    // A failed encode is reported here, but the data is still returned, so the calling test
    // carries on and fails on its own expectations.
    EXPECT_TRUE (encoded.ok);
    return encoded.data;
}

juce::MemoryBlock fullPatchBytes (int numLanes, int mixerMode, const juce::String& createdAt)
{
    // Starts from the shared full-patch tree and overrides only the lane count, the mixer mode and
    // the stored creation time before serialising it.
    auto patch = test_support::fullPatch();
    auto lanes = patch.getChildWithName ("LaneMixer");
    lanes.setProperty ("numLanes", numLanes, nullptr);
    lanes.setProperty ("mixerMode", mixerMode, nullptr);
    patch.getChildWithName ("metadata").setProperty ("createdAt", createdAt, nullptr);
    return test_support::valueTreeBytes (patch);
}

// One row as a line of text: name, folder, tags, system tags, and marks for factory items.
juce::String describe (const BrowserItem& item)
{
    // Empty fields leave two spaces between bars: a user file with no tags reads "Kick |
    // User/Mine/Drums |  | Single". Only factory items get the trailing " | F:" part.
    return item.name + " | " + item.folder + " | " + item.tags.joinIntoString (",") + " | "
           + item.systemTags.joinIntoString (",")
           + (item.isFactory ? " | F:" + item.factoryKey : juce::String());
}

std::vector<juce::String> describeAll (const std::vector<BrowserItem>& items)
{
    std::vector<juce::String> lines;
    for (const auto& item : items)
        lines.push_back (describe (item));
    return lines;
}

std::vector<juce::String> names (const std::vector<BrowserItem>& items)
{
    std::vector<juce::String> result;
    for (const auto& item : items)
        result.push_back (item.name);
    return result;
}
} // namespace

// A new user's library as it fills up: factory presets, the user's own, a scan folder, overrides,
// and files saved, edited and deleted while the browser is open.
TEST (LocalBrowserSource, ListsRefreshesAndQueriesALibraryAsItFills)
{
    PresetLibraryFixture lib;
    const auto stage = lib.temp.file ("Stage");

    // The factory, user and scan-folder files below cover each row of the expected list further
    // down. Metadata stamped after writing changes the listed name and tags without renaming the
    // file.
    lib.put (lib.transferFunctionFactory, "Warm Tape.tfunc", curvePreset());
    const auto dirty = lib.put (lib.transferFunctionFactory, "Bass/Dirty.tfunc", curvePreset());
    ASSERT_TRUE (stampPresetRemoteMetadata (dirty, {}, "Dirty Bass", "Stored text", { "Grit", "Bass" }, {}));
    lib.put (lib.transferFunctionFactory, "Gone.tfunc", curvePreset());
    lib.put (lib.transferFunctionUser, ".tfunc", curvePreset ("Me"));
    const auto lower = lib.put (lib.transferFunctionUser, "a.tfunc", curvePreset ("Me"));
    const auto upper = lib.put (lib.transferFunctionUser, "A.tfunc", curvePreset ("Me"));
    const auto kick = lib.put (lib.transferFunctionUser, "Mine/Drums/Kick.tfunc", curvePreset ("Me"));
    // Nine raw bytes that are not an encoded preset; the row must still appear, with no author.
    const auto damaged =
        lib.put (lib.transferFunctionUser, "Damaged.tfunc", juce::MemoryBlock ("\x05Preset\x00\x7f", 9));
    lib.put (stage, "Live/Crunch.tfunc", curvePreset ("Me"));
    lib.put (lib.fullPatchFactory, "Tape.kxdpreset", fullPatchBytes (3, 2, "2025-03-01T10:00:00Z"));
    // The empty createdAt leaves no stored creation time, so the row falls back to a time taken
    // from the file itself.
    const auto one = lib.put (lib.fullPatchUser, "Lead/One.kxdpreset", fullPatchBytes (1, 0, ""));
    ASSERT_TRUE (rewritePresetFileMetadata (one, { "One Lane", "", "Lead, lead", "Me", 0, {}, 1, 0 }));
    // The modification time is set well in the past so that the check below can tell a file birth
    // time from the modification time.
    one.setLastModificationTime (juce::Time (2001, 0, 1, 0, 0));

    // Only the name is overridden here; the empty description and tags must not replace the stored
    // ones.
    FactoryOverrides::set ("Transfer Functions/Bass/Dirty.tfunc", { false, "Filthy", {}, {} });
    FactoryOverrides::set ("Transfer Functions/Gone.tfunc", { true, {}, {}, {} });
    // Both "Stage" and the user's own "Mine" folder are scanned, so Kick is found twice; the
    // expected list shows it once, as a user item.
    lib.transferFunctions->extraScanFolders = { stage, lib.transferFunctionUser.getChildFile ("Mine") };

    LocalBrowserSource source (lib.fullPatches.get(), lib.transferFunctions.get(), readPresetBrowserMetadata,
                               "Full Patch", "Transfer Function");
    // A new source lists nothing at all until reload.
    EXPECT_TRUE (source.getItems().empty()); // nothing until the first reload
    source.reload();

    // Names fall back to file names ('.tfunc' stays whole); an override with only a name keeps the
    // stored description and tags; the hidden factory preset is gone; "a" and "A" are two files; a
    // file in both a scan folder and the user folder is the user's; a damaged file still lists.
    const std::vector<juce::String> expected {
        ".tfunc | User |  | Single",
        "A | User |  | Single",
        "a | User |  | Single",
        "Crunch | Stage/Live |  | Single",
        "Damaged | User |  | Single",
        "Filthy | Bass | Grit,Bass | Single | F:Transfer Functions/Bass/Dirty.tfunc",
        "Kick | User/Mine/Drums |  | Single",
        "One Lane | User/Lead | Lead,lead | KXD,Single",
        "Warm Tape |  | warm,tape | KXD,Series | F:Karvex Distortion/Tape.kxdpreset",
        "Warm Tape |  |  | Single | F:Transfer Functions/Warm Tape.tfunc",
    };
    // "a" and "A" are equal under A-Z, so their relative order is open: compare as sets, check the order.
    auto listed = describeAll (source.getItems());
    // The source must already be in case-insensitive A-Z order. Sorting both lists afterwards only
    // removes the open order of "a" and "A", because they compare equal under this rule.
    EXPECT_TRUE (std::is_sorted (source.getItems().begin(), source.getItems().end(),
                                 [] (const BrowserItem& x, const BrowserItem& y)
                                 { return x.name.compareIgnoreCase (y.name) < 0; }));
    std::sort (listed.begin(), listed.end());
    auto wanted = expected;
    std::sort (wanted.begin(), wanted.end());
    EXPECT_EQ (listed, wanted);

    const auto& items = source.getItems();
    const auto find = [&source] (const juce::String& name)
    {
        for (const auto& item : source.getItems())
            if (item.name == name)
                return item;
        return BrowserItem {};
    };
    EXPECT_EQ (find ("Filthy").description, juce::String ("Stored text"));
    EXPECT_EQ (find ("Kick").author, juce::String ("Me"));
    EXPECT_EQ (find ("Damaged").author, juce::String());
    // ".tfunc" sorts before every letter, so the first item is the user's curve file.
    EXPECT_EQ (items[0].type, PresetType::TransferFunction);
    // A stored creation time wins; without one the file's own time is taken.
    EXPECT_EQ (find ("Warm Tape").createdAtMs, juce::Time (2025, 2, 1, 10, 0, 0, 0, false).toMilliseconds());
    // A zero from fileCreationTimeMs means no birth time could be read, and the expected value
    // becomes the modification time.
    const auto born = fileCreationTimeMs (one);
    EXPECT_EQ (find ("One Lane").createdAtMs,
               born != 0 ? born : one.getLastModificationTime().toMilliseconds());
    if (born != 0) // the birth time, not the modification time set back above
    {
        // The file was just written, so its birth time lies well after the 2001 modification time
        // set above.
        EXPECT_GT (find ("One Lane").createdAtMs, juce::Time (2002, 0, 1, 0, 0).toMilliseconds());
    }

    // Saving a new file: inserted in A-Z place.
    const auto saved = lib.put (lib.transferFunctionUser, "Bright.tfunc", curvePreset ("Me"));
    source.refreshFile (saved);
    // Index 3 follows ".tfunc", "a" and "A": "Bright" goes before "Crunch" and is not appended at
    // the end.
    EXPECT_EQ (names (source.getItems())[3], juce::String ("Bright"));

    // Editing a file: replaced where it stands, not re-sorted.
    ASSERT_TRUE (rewritePresetFileMetadata (kick, { "Zap", "", "Punch", "Me", 0, {}, -1, -1 }));
    const auto before = names (source.getItems());
    // "Zap" keeps Kick's old index even though it now sorts last, and the count stays the same.
    source.refreshFile (kick);
    auto after = names (source.getItems());
    const auto at = std::find (before.begin(), before.end(), juce::String ("Kick")) - before.begin();
    EXPECT_EQ (after[(size_t) at], juce::String ("Zap"));
    EXPECT_EQ (after.size(), before.size());

    // Deleting "a.tfunc" removes its item only; "A.TFUNC" names no file here and changes nothing.
    ASSERT_TRUE (lower.deleteFile());
    // The file is gone from disk, so refreshFile removes its row rather than re-reading it.
    source.refreshFile (lower);
    // Matching on the path is case-sensitive here: this refresh must not drop the "A" row.
    source.refreshFile (lib.transferFunctionUser.getChildFile ("A.TFUNC"));
    after = names (source.getItems());
    EXPECT_EQ (std::count (after.begin(), after.end(), juce::String ("a")), 0);
    EXPECT_EQ (std::count (after.begin(), after.end(), juce::String ("A")), 1);
    EXPECT_EQ (after.size(), before.size() - 1);
    // Confirms that deleting "a.tfunc" left "A.tfunc" on disk, so the surviving "A" row matches a
    // real file.
    ASSERT_TRUE (upper.existsAsFile());

    // Hiding a factory preset removes it on refresh; a file of another kind lists as kind 2.
    FactoryOverrides::set ("Transfer Functions/Bass/Dirty.tfunc", { true, "Filthy", {}, {} });
    // The row is looked up by its overridden name; find returns a default item, with an empty
    // name, when no row matches.
    source.refreshFile (dirty);
    EXPECT_EQ (find ("Filthy").name, juce::String());
    const auto notes = lib.put (lib.transferFunctionUser, "notes.txt", juce::MemoryBlock ("hello", 5));
    // A refresh adds any file that exists, even one that is not a preset: it takes its file name,
    // the User folder and no system tags.
    source.refreshFile (notes);
    EXPECT_EQ (describe (find ("notes")), juce::String ("notes | User |  | "));
    EXPECT_EQ (find ("notes").type, PresetType::Unknown);
    source.refreshFile (lib.transferFunctionUser); // a folder: nothing to add
    source.refreshFile (juce::File());
    // The count matches the earlier snapshot because one row was removed (Filthy) and one was
    // added (notes). The folder and the empty File add nothing.
    EXPECT_EQ (source.getItems().size(), after.size());

    // Queries sort a copy and leave the list alone.
    BrowserQuery query;
    // The text "me" picks rows whose metadata holds "Me", and the lower-case tag "single" still
    // matches "Single". Damaged, with no author, and notes, with no system tags, drop out.
    query.text = "me";
    query.tags = { "single" };
    query.sortMode = BrowserSortMode::Logical;
    EXPECT_EQ (names (source.query (query)),
               (std::vector<juce::String> { "One Lane", "Crunch", ".tfunc", "A", "Bright", "Zap" }));
    query = {};
    // Filter 1 keeps only the two full patches: the user's "One Lane" and the factory patch listed
    // as "Warm Tape".
    query.typeFilter = 1;
    EXPECT_EQ (names (source.query (query)), (std::vector<juce::String> { "One Lane", "Warm Tape" }));

    // Without a full-patch manager only transfer functions are listed.
    LocalBrowserSource transferOnly (nullptr, lib.transferFunctions.get(), readPresetBrowserMetadata,
                                     "Full Patch", "Transfer Function");
    transferOnly.reload();
    for (const auto& item : transferOnly.getItems())
        EXPECT_EQ (item.type, PresetType::TransferFunction) << item.name;
    // No "notes" row here: that file was only ever added by refreshFile, and this reload does not
    // list it. Filthy is still hidden and Kick now reads "Zap".
    EXPECT_EQ (
        names (transferOnly.getItems()),
        (std::vector<juce::String> { ".tfunc", "A", "Bright", "Crunch", "Damaged", "Warm Tape", "Zap" }));

    // Without a provider every file gets the default metadata.
    LocalBrowserSource noProvider (lib.fullPatches.get(), nullptr, {}, "Full Patch", "Transfer Function");
    noProvider.reload();
    EXPECT_EQ (describeAll (noProvider.getItems()),
               (std::vector<juce::String> { "One | User/Lead |  | KXD",
                                            "Tape |  |  | KXD | F:Karvex Distortion/Tape.kxdpreset" }));
}

namespace
{
// Libraries for the summaries: every preset is a real file; tags and lane layouts as stored.
struct SummaryLibrary
{
    PresetLibraryFixture lib;
    // Two extra scan folders: "bass", whose name differs only in case from the factory "Bass"
    // folder, and "Cleanup", which has no counterpart in the library.
    juce::File customBass = lib.temp.file ("bass");
    juce::File customCleanup = lib.temp.file ("Cleanup");
    LocalBrowserSource source { lib.fullPatches.get(), lib.transferFunctions.get(), readPresetBrowserMetadata,
                                "Full Patch", "Transfer Function" };

    void curve (const juce::File& folder, const juce::String& path, const juce::StringArray& tags)
    {
        const auto file = lib.put (folder, path, curvePreset());
        // Only the tags are stamped. The empty name keeps the file name, so tag counts and folder
        // counts depend on these calls alone.
        ASSERT_TRUE (stampPresetRemoteMetadata (file, {}, {}, {}, tags, {}));
    }

    void patch (const juce::File& folder, const juce::String& path, int lanes, int mode,
                const juce::String& tags)
    {
        const auto file = lib.put (folder, path, fullPatchBytes (lanes, mode, {}));
        // Writes the file name as the preset name, the tags as one comma-separated text, and the
        // same lane count and mode as the bytes, so that stored metadata and patch data agree.
        ASSERT_TRUE (rewritePresetFileMetadata (
            file, { file.getFileNameWithoutExtension(), {}, tags, {}, 0, {}, lanes, mode }));
    }

    void fill()
    {
        // Five transfer functions (two factory, two in scan folders, one user) and three full
        // patches. Every count and tree in the summary tests follows from these.
        curve (lib.transferFunctionFactory, "Root.tfunc", { "Tube" });
        curve (lib.transferFunctionFactory, "Bass/B1.tfunc", { "Grit" });
        curve (customBass, "B2.tfunc", { "Grit", "Scan" });
        curve (lib.transferFunctionUser, "Mine/Drums/Kick.tfunc", { "tube" });
        curve (customCleanup, "Wash.tfunc", {});
        patch (lib.fullPatchFactory, "Tape.kxdpreset", 3, 2, "Tube");
        patch (lib.fullPatchFactory, "Clean/Glass.kxdpreset", 4, 0, "Tube, Clean");
        patch (lib.fullPatchUser, "Sweep.kxdpreset", 2, 1, "");
        // The scan folders are set before the reload, which reads them.
        lib.transferFunctions->extraScanFolders = { customBass, customCleanup };
        source.reload();
    }
};

// A node as text: "name(path,kind)=count[children...]".
juce::String describe (const BrowserFolderNode& node)
{
    juce::StringArray children;
    for (const auto& child : node.children)
        children.add (describe (child));
    // Kind is 0 for full-patch nodes and 1 for transfer-function nodes in the expected strings.
    // The children follow in brackets only when there are any, e.g. "Clean(Clean,0)=1".
    return node.name + "(" + node.path + "," + juce::String (node.kind) + ")=" + juce::String (node.count)
           + (children.isEmpty() ? juce::String() : "[" + children.joinIntoString (" ") + "]");
}

std::vector<juce::String> describe (const BrowserFolderTree& tree)
{
    std::vector<juce::String> roots;
    for (const auto& root : tree.roots)
        roots.push_back (describe (root));
    // The total is appended as a last line, so a tree with no roots still describes as {"total
    // 0"}.
    roots.push_back ("total " + juce::String (tree.totalCount));
    return roots;
}

std::map<juce::String, int> asMap (const std::vector<BrowserTagCount>& counts)
{
    std::map<juce::String, int> result;
    for (const auto& entry : counts)
        result[entry.tag] = entry.count;
    return result;
}

BrowserQuery makeQuery (juce::String text, juce::StringArray tags = {}, int typeFilter = 0,
                        juce::String folder = {}, int folderKind = 2)
{
    // Fields in aggregate order: text, tags, type filter, sort mode, folder, folder kind. The
    // folder kind defaults to 2 while no folder is chosen.
    return { text, tags, typeFilter, BrowserSortMode::AZ, folder, folderKind };
}
} // namespace

TEST (LocalBrowserSource, FolderTreesMergeCaseCountMatchesAndPrune)
{
    SummaryLibrary library;
    library.fill();

    struct Case
    {
        const char* what;
        BrowserQuery query;
        std::vector<juce::String> expected;
    };
    // The root counts include presets that sit directly in the root: Full Patch counts 3 while its
    // children sum to 2, because the factory Tape lies at the top level.
    const std::vector<Case> cases {
        { "everything: 'Bass' and 'bass' merged under the first placed, factory root presets in the root "
          "only",
          makeQuery ({}),
          { "Full Patch(,0)=3[Clean(Clean,0)=1 User(User,0)=1]",
            "Transfer Function(,1)=5[Bass(Bass,1)=2 Cleanup(Cleanup,1)=1 "
            "User(User,1)=1[Mine(User/Mine,1)=1[Drums(User/Mine/Drums,1)=1]]]",
            "total 8" } },
        { "folders whose presets fail the text disappear, and so does a root",
          makeQuery ("kick"),
          { "Transfer Function(,1)=1[User(User,1)=1[Mine(User/Mine,1)=1[Drums(User/Mine/Drums,1)=1]]]",
            "total 1" } },
        { "type filter 2 keeps only the transfer-function root",
          makeQuery ({}, {}, 2),
          { "Transfer Function(,1)=5[Bass(Bass,1)=2 Cleanup(Cleanup,1)=1 "
            "User(User,1)=1[Mine(User/Mine,1)=1[Drums(User/Mine/Drums,1)=1]]]",
            "total 5" } },
        { "a chosen full-patch folder drops the transfer-function root; the tree ignores the folder",
          makeQuery ({}, {}, 0, "Clean", 0),
          { "Full Patch(,0)=3[Clean(Clean,0)=1 User(User,0)=1]", "total 3" } },
        { "tags narrow the counts",
          makeQuery ({}, { "grit" }),
          { "Transfer Function(,1)=2[Bass(Bass,1)=2]", "total 2" } },
    };
    // Each case rebuilds the tree from the same loaded library, so the cases do not depend on one
    // another.
    for (const auto& c : cases)
        EXPECT_EQ (describe (library.source.buildFolderTree (c.query)), c.expected) << c.what;

    // Root 1 is the transfer-function tree and child 0 is the merged Bass node.
    const auto merged = library.source.buildFolderTree (makeQuery ({})).roots[1].children[0];
    EXPECT_EQ (merged.name, juce::String ("Bass")); // "B1" (factory "Bass") is placed before "B2" ("bass")
}

TEST (LocalBrowserSource, TopFolderNodesCarryTheScanFoldersMergedIntoThem)
{
    SummaryLibrary library;
    library.fill();
    const auto otherCleanup = library.lib.temp.file ("elsewhere/Cleanup");
    const auto namedUser = library.lib.temp.file ("elsewhere/user");
    // A scan folder with no presets, which must not show up on any node.
    const auto bassWithoutPresets = library.lib.temp.file ("elsewhere/Bass");
    library.curve (otherCleanup, "Rinse.tfunc", {});
    library.curve (namedUser, "Stray.tfunc", {});
    ASSERT_TRUE (bassWithoutPresets.createDirectory());
    // Scan folders are listed out of name order, so the expected lists below show that each node
    // keeps the library's order.
    library.lib.transferFunctions->extraScanFolders = { library.customBass, otherCleanup, bassWithoutPresets,
                                                        namedUser, library.customCleanup };
    library.source.reload();

    // Each node's name, then the scan folders it carries relative to the test's folder.
    const auto scanFoldersBelow = [&library] (const BrowserFolderNode& root)
    {
        std::vector<juce::String> nodes;
        std::function<void (const BrowserFolderNode&)> visit = [&] (const BrowserFolderNode& node)
        {
            juce::StringArray folders;
            for (const auto& folder : node.scanFolders)
                folders.add (folder.getRelativePathFrom (library.lib.temp.file ({})));
            nodes.push_back (node.path + ":" + folders.joinIntoString (","));
            for (const auto& child : node.children)
                visit (child);
        };
        visit (root);
        return nodes;
    };

    const auto tree = library.source.buildFolderTree (makeQuery ({}));
    ASSERT_EQ (tree.roots.size(), 2u);
    // The root node is the ":" entry, with no scan folders, so it shows an empty list after its
    // colon.
    EXPECT_EQ (scanFoldersBelow (tree.roots[0]), (std::vector<juce::String> { ":", "Clean:", "User:" }))
        << "the full-patch library has no scan folders";
    EXPECT_EQ (scanFoldersBelow (tree.roots[1]),
               (std::vector<juce::String> { ":", "Bass:bass", "Cleanup:elsewhere/Cleanup,Cleanup",
                                            "User:elsewhere/user", "User/Mine:", "User/Mine/Drums:" }))
        << "in the library's order; a folder that supplied nothing is nowhere";

    // With the full-patch root pruned by the text, the transfer-function root is now at index 0.
    const auto narrowed = library.source.buildFolderTree (makeQuery ("kick"));
    // "elsewhere/user" supplied only Stray, which fails "kick", yet User still carries it.
    EXPECT_EQ (scanFoldersBelow (narrowed.roots[0]),
               (std::vector<juce::String> { ":", "User:elsewhere/user", "User/Mine:", "User/Mine/Drums:" }))
        << "what a row stands for does not depend on the query";
}

TEST (LocalBrowserSource, TagCountsIgnoreTagsAndKindsButKeepTextAndFolder)
{
    SummaryLibrary library;
    library.fill();
    auto& source = library.source;

    // Exact texts: "Tube" and "tube" are two entries; system tags count too.
    const std::map<juce::String, int> everything { { "Single", 5 }, { "Tube", 3 },  { "KXD", 3 },
                                                   { "Grit", 2 },   { "Scan", 2 },  { "tube", 1 },
                                                   { "Clean", 1 },  { "Blend", 1 }, { "Series", 1 } };
    const auto counts = source.countTags (makeQuery ({}));
    EXPECT_EQ (asMap (counts), everything);
    // Sorted by count, highest first, then by tag ignoring case, so "Single" with 5 leads.
    EXPECT_TRUE (std::is_sorted (counts.begin(), counts.end(),
                                 [] (const BrowserTagCount& a, const BrowserTagCount& b) {
                                     return a.count != b.count ? a.count > b.count
                                                               : a.tag.compareIgnoreCase (b.tag) < 0;
                                 }));
    EXPECT_EQ (counts.front(), (BrowserTagCount { "Single", 5 }));

    struct Case
    {
        const char* what;
        BrowserQuery query;
        std::map<juce::String, int> expected;
    };
    const std::vector<Case> cases {
        { "selected tags do not narrow; a selected tag nobody carries is listed with 0",
          makeQuery ({}, { "Tube", "Missing" }),
          [&]
          {
              auto m = everything;
              // A selected tag that no preset carries still gets an entry, with count 0.
              m["Missing"] = 0;
              return m;
          }() },
        { "the text applies",
          makeQuery ("glass"),
          { { "KXD", 1 }, { "Blend", 1 }, { "Tube", 1 }, { "Clean", 1 } } },
        { "the folder applies, its kind does not: transfer functions in 'Cleanup' count",
          makeQuery ({}, {}, 0, "Clean", 0),
          { { "KXD", 1 }, { "Blend", 1 }, { "Tube", 1 }, { "Clean", 1 }, { "Single", 1 } } },
        { "type filter 2 still counts the full patches' layouts", makeQuery ({}, {}, 2), everything },
    };
    for (const auto& c : cases)
        EXPECT_EQ (asMap (source.countTags (c.query)), c.expected) << c.what;
}

TEST (LocalBrowserSource, EmptyLibraryHasNoRootsAndCountsOnlyTheSelectedTags)
{
    PresetLibraryFixture lib;
    LocalBrowserSource source (lib.fullPatches.get(), lib.transferFunctions.get(), readPresetBrowserMetadata,
                               "Full Patch", "Transfer Function");
    // A reload over empty folders gives no roots, so the tree describes as just its total.
    source.reload();
    const auto tree = source.buildFolderTree (makeQuery ({}));
    EXPECT_TRUE (tree.roots.empty());
    EXPECT_EQ (tree.totalCount, 0);
    // With nothing loaded, the only entry is the selected tag with 0. Without a selected tag the
    // result is empty.
    EXPECT_EQ (source.countTags (makeQuery ({}, { "Tube" })),
               (std::vector<BrowserTagCount> { { "Tube", 0 } }));
    EXPECT_TRUE (source.countTags (makeQuery ("x")).empty());
}
