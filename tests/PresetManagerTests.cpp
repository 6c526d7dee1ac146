/*
 * Tests the preset manager against a library laid out in a temporary folder with redirected
 * application roots. It covers scanning the factory, user and extra folders, saving over factory
 * presets, loading, and stepping forwards and backwards. An Owner supplies the four callbacks the
 * manager needs and records each call, so tests can check what the manager did. Library builds the
 * folder tree and writes presets at chosen levels, so files can be told apart by content. The last
 * test adds symbolic links and special files and checks that a scan finishes and lists only
 * regular files.
 */
#include "services/AppFolders.h"
#include "services/presets/FactoryOverrides.h"
#include "services/presets/PresetManager.h"
#include "services/presets/TransferFunctionPresetFormat.h"
#include "support/BoundedCall.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace Service;
using test_support::TempFolder;

namespace
{
// A flat curve at level with the given artist. Different levels give different bytes, which lets
// tests tell files apart by content.
juce::MemoryBlock presetBytes (double level, const juce::String& artist)
{
    auto encoded = encodeTransferFunctionPreset (std::vector<double> (16384, level), artist);
    EXPECT_TRUE (encoded.ok);
    return encoded.data;
}

// The owner of a library as the processor is: it keeps the current preset's path and encodes and
// applies presets; here it records what the manager hands it.
struct Owner
{
    juce::String currentPath;
    // When false, the save callback leaves the block empty, as an owner with nothing to save
    // would.
    bool fillsBlock = true;
    double level = 0.5;
    std::vector<juce::File> loadedFiles;
    std::vector<juce::MemoryBlock> loadedBytes;
    std::vector<juce::String> changedPaths;
    // Counts calls to the manager's metadataReader when a test installs one.
    int metadataReads = 0;

    // The callbacks are, in order: fill a block to save, apply loaded bytes, return the current
    // path and note a changed path. They capture this, so the Owner must outlive the manager.
    std::unique_ptr<PresetManager> makeManager (const juce::File& factory, const juce::File& user)
    {
        return std::make_unique<PresetManager> (
            [this] (juce::MemoryBlock& block, const juce::File&)
            {
                if (fillsBlock)
                    block = presetBytes (level, "Ann");
            },
            [this] (const void* data, int size, const juce::File& file)
            {
                loadedFiles.push_back (file);
                loadedBytes.emplace_back (data, (size_t) size);
                // Loading makes the file current, as the processor would.
                currentPath = file.getFullPathName();
            },
            [this] { return currentPath; },
            [this] (const juce::String& path)
            {
                changedPaths.push_back (path);
                currentPath = path;
            },
            "tfunc", factory, user);
    }
};

struct Library
{
    TempFolder temp;
    // Declared after temp, so the folder exists before the home and common roots are pointed into
    // it for the Library's lifetime.
    AppFolders::ScopedRoots roots { { temp.file ("home"), temp.file ("common") } };
    juce::File factory = temp.file ("common/Zarvel Instruments/Transfer Functions");
    juce::File user = temp.file ("home/Zarvel Instruments/Transfer Functions");
    juce::File extra = temp.file ("extra");

    // Creates the parent folders and writes a preset by "Factory Artist" at the relative path;
    // level defaults to 0.25.
    juce::File put (const juce::File& folder, const juce::String& relative, double level = 0.25)
    {
        const auto bytes = presetBytes (level, "Factory Artist");
        auto file = folder.getChildFile (relative);
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        return file;
    }
};

// Paths are relative to base, with factory entries prefixed "F:", so one vector compares both
// order and origin.
std::vector<juce::String> relativePaths (const std::vector<PresetManager::PresetEntry>& list,
                                         const juce::File& base)
{
    std::vector<juce::String> paths;
    for (const auto& entry : list)
        paths.push_back ((entry.isFactory ? "F:" : "") + entry.file.getRelativePathFrom (base));
    return paths;
}
} // namespace

TEST (PresetManager, ScansSavesLoadsAndStepsThroughOneLibrary)
{
    Library lib;
    const auto heavy = lib.put (lib.factory, "Bass/Heavy.tfunc");
    lib.put (lib.factory, "Lead/Soft.TFUNC");
    lib.put (lib.factory, "Gone.tfunc");
    lib.put (lib.factory, "notes.txt");
    const auto lower = lib.put (lib.user, "a.tfunc", 0.125);
    const auto upper = lib.put (lib.user, "A.tfunc", -0.125);
    lib.put (lib.user, "Gone.tfunc");
    lib.put (lib.user, "Nested/Deeper/x.tfunc");
    lib.put (lib.extra, "e.tfunc");
    // Hides the factory Gone.tfunc through an override; the user file of the same name stays
    // listed.
    FactoryOverrides::set ("Transfer Functions/Gone.tfunc", { true, {}, {}, {} });

    Owner owner;
    auto manager = owner.makeManager (lib.factory, lib.user);
    // Constructing the manager creates the user folder.
    EXPECT_TRUE (lib.user.isDirectory());
    // A missing folder adds no entries either.
    manager->extraScanFolders = { lib.extra, lib.user,
                                  lib.temp.file ("missing") }; // the user folder adds nothing

    const auto base = lib.temp.folder;
    // Factory entries come first, then the rest ordered ignoring case, with A ahead of a.
    const std::vector<juce::String> expected {
        "F:common/Zarvel Instruments/Transfer Functions/Bass/Heavy.tfunc",
        "F:common/Zarvel Instruments/Transfer Functions/Lead/Soft.TFUNC",
        "extra/e.tfunc",
        "home/Zarvel Instruments/Transfer Functions/A.tfunc", // a and A: two files, both listed
        "home/Zarvel Instruments/Transfer Functions/a.tfunc",
        "home/Zarvel Instruments/Transfer Functions/Gone.tfunc", // hidden only in the factory
        "home/Zarvel Instruments/Transfer Functions/Nested/Deeper/x.tfunc",
    };
    EXPECT_EQ (relativePaths (manager->getPresetList(), base), expected);

    // Saving over a factory preset writes the user's copy at the same place and leaves the factory's.
    const auto factoryBytes = heavy.loadFileAsString();
    ASSERT_TRUE (manager->savePreset (heavy));
    const auto redirected = lib.user.getChildFile ("Bass/Heavy.tfunc");
    EXPECT_TRUE (redirected.existsAsFile());
    EXPECT_EQ (heavy.loadFileAsString(), factoryBytes);
    // The owner is told the redirected path, which becomes current.
    EXPECT_EQ (owner.changedPaths, std::vector<juce::String> { redirected.getFullPathName() });
    const auto afterSave = relativePaths (manager->getPresetList(), base);
    // The user copy is one more entry, and the factory one is still listed.
    EXPECT_EQ (afterSave.size(), expected.size() + 1);
    EXPECT_NE (std::find (afterSave.begin(), afterSave.end(),
                          "home/Zarvel Instruments/Transfer Functions/Bass/Heavy.tfunc"),
               afterSave.end());

    // The current preset loads nothing, and neither reads its metadata.
    manager->metadataReader = [&owner] (const void*, int)
    {
        ++owner.metadataReads;
        return PresetManager::LoadMetadata { "Reader Artist", "Reader Text" };
    };
    // redirected is current after the save, so loading it succeeds without calling the owner or
    // the metadata reader.
    EXPECT_TRUE (manager->loadPreset (redirected));
    EXPECT_TRUE (owner.loadedFiles.empty());
    EXPECT_EQ (owner.metadataReads, 0);
    manager->metadataReader = nullptr;

    // Files differing only in case are separate presets with their own content.
    ASSERT_TRUE (manager->loadPreset (lower));
    ASSERT_TRUE (manager->loadPreset (upper));
    ASSERT_EQ (owner.loadedFiles, (std::vector<juce::File> { lower, upper }));
    EXPECT_EQ (owner.loadedBytes[0], presetBytes (0.125, "Factory Artist"));
    EXPECT_EQ (owner.loadedBytes[1], presetBytes (-0.125, "Factory Artist"));
    // With no metadataReader installed, the artist comes from the loaded preset's own metadata.
    EXPECT_EQ (manager->getCurrentArtist(), "Factory Artist"); // from the preset's own metadata

    // An owner that produces nothing keeps the target as it was.
    owner.fillsBlock = false;
    const auto before = lower.loadFileAsString();
    EXPECT_FALSE (manager->savePreset (lower));
    EXPECT_EQ (lower.loadFileAsString(), before);
    // The failed save leaves no temporary sibling behind.
    EXPECT_FALSE (lower.getSiblingFile ("a.tfunc.tmp").exists());

    // A folder, a missing file and an empty File all fail to load.
    EXPECT_FALSE (manager->loadPreset (lib.user)); // a folder
    EXPECT_FALSE (manager->loadPreset (lib.user.getChildFile ("missing.tfunc")));
    EXPECT_FALSE (manager->loadPreset (juce::File()));
}

TEST (PresetManager, StepsWrapAroundTheList)
{
    Library lib;
    const std::vector<juce::File> files { lib.put (lib.user, "1.tfunc"), lib.put (lib.user, "2.tfunc"),
                                          lib.put (lib.user, "3.tfunc") };
    struct Case
    {
        const char* name;
        int current; // index into files, -1: none, 3: a file outside the list
        int next;
        int previous;
    };
    // A file outside the user folder, so it can be current without being listed.
    const auto outside = lib.put (lib.temp.folder, "elsewhere.tfunc");
    // With no current entry, or one not listed, next starts at the first entry and previous at the
    // last. Otherwise the index wraps, so previous from 0 gives 2 and next from 2 gives 0.
    const std::vector<Case> cases {
        { "no current preset", -1, 0, 2 },
        { "current not listed", 3, 0, 2 },
        { "first", 0, 1, 2 },
        { "middle", 1, 2, 0 },
        { "last", 2, 0, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        for (const bool forwards : { true, false })
        {
            Owner owner;
            owner.currentPath = c.current < 0
                                    ? juce::String()
                                    : (c.current < 3 ? files[(size_t) c.current] : outside).getFullPathName();
            auto manager = owner.makeManager (lib.factory, lib.user);
            const int expected = forwards ? c.next : c.previous;
            // Each call returns the new index and loads exactly that file once.
            EXPECT_EQ (forwards ? manager->loadNextPreset() : manager->loadPreviousPreset(), expected);
            EXPECT_EQ (owner.loadedFiles, std::vector<juce::File> { files[(size_t) expected] });
        }
    }

    // One entry that is current: both directions stay on it and load nothing.
    Library single;
    const auto only = single.put (single.user, "only.tfunc");
    Owner owner;
    owner.currentPath = only.getFullPathName();
    auto manager = owner.makeManager (single.factory, single.user);
    EXPECT_EQ (manager->loadNextPreset(), 0);
    EXPECT_EQ (manager->loadPreviousPreset(), 0);
    EXPECT_TRUE (owner.loadedFiles.empty());

    Library empty;
    // Reuses owner, whose callbacks stay alive for this manager. Both directions report -1 for an
    // empty list.
    auto emptyManager = owner.makeManager (empty.factory, empty.user);
    EXPECT_EQ (emptyManager->loadNextPreset(), -1);
    EXPECT_EQ (emptyManager->loadPreviousPreset(), -1);
}

// A library on a hostile disk: folders reachable under many names, and special files named like
// presets. Each folder is scanned once and only regular files are listed, so a rescan returns.
TEST (PresetManager, ALibraryWithLinkedFoldersAndSpecialFilesIsScannedOnce)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, const char*>> links; // at, target (relative as written)
        std::vector<juce::String> expected;
    };
    const Case cases[] = {
        { "a link back to the folder", { { "loop", "." } }, { "a.tfunc", "sub/b.tfunc" } },
        // Two chains that each end in the folder itself: every level of the walk doubles unless
        // a folder is known by what it is rather than by the name that led there.
        { "links through links",
          { { "x", "z" }, { "y", "z" }, { "z", "." }, { "sub/up", "../x" } },
          { "a.tfunc", "sub/b.tfunc" } },
        { "a link to a sibling folder", { { "sub2", "sub" } }, { "a.tfunc", "sub/b.tfunc" } },
        { "a link to a preset", { { "c.tfunc", "sub/b.tfunc" } }, { "a.tfunc", "c.tfunc", "sub/b.tfunc" } },
        { "a link to a device", { { "zero.tfunc", "/dev/zero" } }, { "a.tfunc", "sub/b.tfunc" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Held by shared pointers, so the lambda keeps the library and the result alive for as
        // long as it runs.
        auto library = std::make_shared<Library>();
        library->put (library->user, "a.tfunc");
        library->put (library->user, "sub/b.tfunc");
        // A FIFO named like a preset; none of the expected lists includes it.
        ASSERT_EQ (::mkfifo (library->user.getChildFile ("fifo.tfunc").getFullPathName().toRawUTF8(), 0600),
                   0);
        for (const auto& [at, target] : c.links)
            ASSERT_EQ (::symlink (target, library->user.getChildFile (at).getFullPathName().toRawUTF8()), 0);

        auto listed = std::make_shared<std::vector<juce::String>>();
        // A scan that loops or blocks fails here after 60 seconds instead of hanging the test run.
        ASSERT_TRUE (test_support::returnsWithin (std::chrono::seconds (60),
                                                  [library, listed]
                                                  {
                                                      Owner owner;
                                                      auto manager =
                                                          owner.makeManager (library->factory, library->user);
                                                      *listed = relativePaths (manager->getPresetList(),
                                                                               library->user);
                                                  }))
            << "the scan never came back";
        // A link to a preset is listed under its own name; links to folders and to the device add
        // nothing.
        EXPECT_EQ (*listed, c.expected);
    }
}
