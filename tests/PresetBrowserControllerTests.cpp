/*
 * Drives a PresetBrowserController through PresetBrowserFixture. The fixture supplies a temporary
 * library with user and factory transfer-function folders. It also supplies curve(), which writes
 * a preset file, and takeEvents(), which returns the recorded "results", "open" and "selection"
 * notifications and clears them. Each test acts the way the browser's view would: reloading,
 * searching, toggling tags, selecting, loading, editing, deleting and removing folders. It then
 * checks the rows, the selection and the exact order of events. Factory presets change only
 * through FactoryOverrides entries, while user files are rewritten in place or moved to the
 * desktop trash.
 */
#include "services/presets/CustomScanPaths.h"
#include "services/presets/FactoryOverrides.h"
#include "services/presets/PresetFileMetadata.h"
#include "support/PresetBrowserFixture.h"

#include <gtest/gtest.h>

#include <iostream>

#include <sys/stat.h>

using namespace Service;
using Events = std::vector<juce::String>;

namespace
{
struct Browser : ::testing::Test, test_support::PresetBrowserFixture
{
    // The trash sits under the temporary home's .local/share, so the real trash is never touched;
    // one test asserts it is absent before the first delete, which proves deleting creates it.
    juce::File trash() const { return lib.temp.file ("user-home/.local/share/Trash"); }
};
} // namespace

// A new user opens the browser, types, clicks tags and moves around: the selected file stays selected
// while it matches, wherever it moves, and is told apart from a file whose name differs in case only.
TEST_F (Browser, BrowsingKeepsTheSelectedFile)
{
    const auto warm = curve (lib.transferFunctionUser, "Warm Tape.tfunc");
    const auto crush = curve (lib.transferFunctionUser, "Bass Crush.tfunc");
    // These two names differ only in case; with the other three files they make five rows after
    // the reload.
    const auto lower = curve (lib.transferFunctionUser, "a.tfunc");
    const auto upper = curve (lib.transferFunctionUser, "A.tfunc");
    curve (lib.transferFunctionFactory, "Factory Warm.tfunc", "Factory");
    // Gives Bass Crush the tags Bass and Dirt, which the tag toggles below filter on; only the
    // tags matter to this test.
    ASSERT_TRUE (rewritePresetFileMetadata (crush, { "Bass Crush", "", "Bass, Dirt", "Me", 0, {}, -1, -1 }));

    // The first reload fills the results and then opens the browser, so "results" comes before
    // "open".
    controller.reloadLocalLibrary();
    EXPECT_TRUE (controller.isOpen);
    EXPECT_EQ (takeEvents(), (Events { "results", "open" }));
    EXPECT_EQ (controller.results.size(), 5u);

    // Selection is by row index, so the file is looked up first.
    controller.setSelectedIndex (controller.indexOfFile (warm));
    EXPECT_EQ (takeEvents(), Events { "selection" });

    // Search ignores case: "warm" finds both warm presets. Rows sort A to Z, so Warm Tape moves to
    // index 1 and the selection follows it, which raises a selection event after the results
    // event.
    controller.setSearchText ("warm");
    EXPECT_EQ (rowNames(), juce::StringArray ("Factory Warm", "Warm Tape"));
    EXPECT_EQ (controller.selectedIndex, 1);
    EXPECT_EQ (takeEvents(), (Events { "results", "selection" }));

    controller.setSearchText ("warm");
    EXPECT_TRUE (takeEvents().empty()) << "the same text re-queries nothing";
    // Text differing only in case re-runs the query, but the selected file keeps the same row, so
    // no selection event is raised.
    controller.setSearchText ("Warm");
    EXPECT_EQ (takeEvents(), Events { "results" }) << "a change of case is a change";
    EXPECT_EQ (selectedName(), "Warm Tape");

    // Clearing the search brings every row back with Warm Tape still selected. The events are
    // drained so the tag step is checked on its own.
    controller.setSearchText ({});
    EXPECT_EQ (selectedName(), "Warm Tape");
    takeEvents();
    // Tags compare without case, so toggling "bass" selects Bass and isTagSelected answers for
    // "BASS". Warm Tape is filtered out, so the selection drops to -1 and is reported.
    controller.toggleTag ("bass");
    EXPECT_TRUE (controller.isTagSelected ("BASS"));
    EXPECT_EQ (rowNames(), juce::StringArray ("Bass Crush"));
    EXPECT_EQ (controller.selectedIndex, -1);
    EXPECT_EQ (takeEvents(), (Events { "results", "selection" })) << "the selection follows the rows";

    // With Bass and BASS both listed, one toggle of "bass" removes every spelling of the tag and
    // leaves only Dirt.
    controller.query.tags = { "Bass", "BASS", "Dirt" };
    controller.toggleTag ("bass");
    EXPECT_EQ (controller.query.tags, juce::StringArray ("Dirt"));
    controller.toggleTag ("dirt");
    EXPECT_TRUE (controller.query.tags.isEmpty());

    // Files whose names differ only in case stay distinct: after re-filtering, the selected item
    // is still the very file chosen and not its look-alike.
    for (const auto& file : { upper, lower })
    {
        controller.setSelectedIndex (controller.indexOfFile (file));
        controller.applyFilters();
        ASSERT_NE (controller.getSelectedItem(), nullptr);
        EXPECT_EQ (controller.getSelectedItem()->file, file);
    }

    takeEvents();
    // An index past the end clears the selection with one event. A negative index while nothing is
    // selected changes nothing and stays silent.
    controller.setSelectedIndex (5000);
    EXPECT_EQ (controller.selectedIndex, -1);
    EXPECT_EQ (takeEvents(), Events { "selection" });
    controller.setSelectedIndex (-3);
    EXPECT_TRUE (takeEvents().empty());
}

TEST_F (Browser, SelectFileRevealsAFileTheFiltersHide)
{
    curve (lib.transferFunctionUser, "Warm Tape.tfunc");
    controller.reloadLocalLibrary();
    controller.setSearchText ("warm");
    controller.setFolderFilter (1, "User");

    // The file is created after the reload and lies in a sub-folder, both hidden by the search and
    // the folder filter. selectFile rescans, clears the text and moves the folder filter from kind
    // 1 to kind 2, after which both user files are listed.
    const auto saved = curve (lib.transferFunctionUser, "Crunch/Saved.tfunc"); // saved while open
    EXPECT_TRUE (controller.selectFile (saved));
    EXPECT_EQ (selectedName(), "Saved");
    EXPECT_EQ (controller.query.text, "");
    EXPECT_EQ (controller.query.folderKind, 2);
    EXPECT_EQ (rowNames(), juce::StringArray ("Saved", "Warm Tape"));

    controller.setSearchText ("warm");
    events.clear();
    const auto before = controller.query;
    // A missing file, a folder and a default File are all refused without touching the query or
    // raising any event.
    for (const auto& missing :
         { lib.transferFunctionUser.getChildFile ("Nope.tfunc"), lib.transferFunctionUser, juce::File() })
        EXPECT_FALSE (controller.selectFile (missing)) << missing.getFullPathName();
    EXPECT_EQ (controller.query, before);
    EXPECT_TRUE (events.empty());
}

// The owner hides the browser from the close callback and must already see it closed there; a
// browser without an owner callback still closes.
TEST_F (Browser, CloseMarksTheBrowserClosedBeforeTheOwnerHearsOfIt)
{
    controller.reloadLocalLibrary();
    ASSERT_TRUE (controller.isOpen);
    std::vector<bool> openWhenTold;
    // The callback records isOpen at the moment it runs, so it must see false.
    controller.onCloseRequested = [&] { openWhenTold.push_back (controller.isOpen); };

    controller.requestClose();
    EXPECT_EQ (openWhenTold, std::vector<bool> { false });

    // After reopening with no callback set, requestClose still marks the browser closed.
    controller.reloadLocalLibrary();
    controller.onCloseRequested = nullptr;
    controller.requestClose();
    EXPECT_FALSE (controller.isOpen);
}

TEST_F (Browser, ClearFiltersActsOnlyOnAChange)
{
    curve (lib.transferFunctionUser, "Warm Tape.tfunc");
    controller.reloadLocalLibrary();
    // typeFilter is set directly, which raises no event. clearFilters leaves it alone, so with
    // nothing else to reset it stays silent.
    controller.query.typeFilter = 2;
    events.clear();

    controller.clearFilters();
    EXPECT_TRUE (events.empty());

    // A sort mode other than A to Z counts as a change: it is reset, the rows are queried once
    // more, and typeFilter keeps 2.
    controller.query.sortMode = BrowserSortMode::Newest;
    controller.clearFilters();
    EXPECT_EQ (takeEvents(), Events { "results" });
    EXPECT_EQ (controller.query.sortMode, BrowserSortMode::AZ);
    EXPECT_EQ (controller.query.typeFilter, 2);
}

TEST_F (Browser, LoadingUsesTheCallbackOfTheBrowserKind)
{
    const auto warm = curve (lib.transferFunctionUser, "Warm Tape.tfunc");
    // Nothing has been loaded or selected yet, so there is nothing to load.
    EXPECT_FALSE (controller.loadSelected()) << "nothing selected";

    openAndSelect (warm);
    // The full-patch browser calls onLoadPreset with the file, then onPresetLoaded with the row.
    controller.onLoadPreset = [this] (const juce::File& file)
    { events.push_back ("load " + file.getFileName()); };
    controller.onPresetLoaded = [this] (const BrowserItem& item)
    { events.push_back ("loaded " + item.name); };
    EXPECT_TRUE (controller.loadSelected());
    EXPECT_EQ (takeEvents(), (Events { "load Warm Tape.tfunc", "loaded Warm Tape" }));

    // A second controller over the same library with last argument 1, which the messages below
    // call the lane browser; its reload sets typeFilter to 2.
    PresetBrowserController lane (&source, lib.fullPatches.get(), lib.transferFunctions.get(), 1);
    lane.onLoadPreset = controller.onLoadPreset;
    lane.reloadLocalLibrary();
    EXPECT_EQ (lane.query.typeFilter, 2);
    lane.setSelectedIndex (lane.indexOfFile (warm));
    // With only onLoadPreset set, the lane browser loads nothing and calls nothing, because it
    // uses onLoadCurve alone.
    EXPECT_FALSE (lane.loadSelected()) << "the lane browser never loads a whole patch";
    EXPECT_TRUE (events.empty());
    lane.onLoadCurve = [this] (const juce::File& file) { events.push_back ("curve " + file.getFileName()); };
    EXPECT_TRUE (lane.loadSelected());
    EXPECT_EQ (takeEvents(), Events { "curve Warm Tape.tfunc" });
}

TEST_F (Browser, MetadataEditsGoToOverridesForFactoryRowsAndIntoUserFiles)
{
    const auto factory = curve (lib.transferFunctionFactory, "Bass/Dirty.tfunc", "Factory");
    const auto mine = curve (lib.transferFunctionUser, "Mine.tfunc");
    const auto factoryBytes = factory.loadFileAsString();
    // The fields are name, description, tags and author, as where each shows up below bears out.
    const PresetBrowserController::MetadataEdit edit { "Filthy", "Edited text", "Grit, Warm", "Someone" };

    openAndSelect (factory);
    // A factory edit is stored as an override keyed by the library folder name plus the path
    // inside the factory folder. The file's bytes stay as they were, the author stays Factory, and
    // the tags text splits at the comma into two tags.
    ASSERT_TRUE (controller.saveSelectedMetadata (edit));
    const auto key = juce::String ("Transfer Functions/Bass/Dirty.tfunc");
    EXPECT_EQ (FactoryOverrides::get (key),
               (FactoryOverrides::Override { false, "Filthy", "Edited text", "Grit, Warm" }));
    EXPECT_EQ (factory.loadFileAsString(), factoryBytes);
    EXPECT_EQ (selectedName(), "Filthy");
    EXPECT_EQ (controller.getSelectedItem()->author, "Factory");
    EXPECT_EQ (controller.getSelectedItem()->tags, juce::StringArray ("Grit", "Warm"));

    // A user edit is written into the file itself, author included, and reads back from disk.
    openAndSelect (mine);
    ASSERT_TRUE (controller.saveSelectedMetadata (edit));
    EXPECT_EQ (selectedName(), "Filthy");
    EXPECT_EQ (controller.getSelectedItem()->author, "Someone");
    EXPECT_EQ (readTransferFunctionBrowserMetadata (mine).description, "Edited text");

    // A file that went away behind the browser's back: nothing changes.
    ASSERT_TRUE (mine.deleteFile());
    // With the file deleted behind the browser, the save fails and leaves the rows as they were.
    const auto rows = controller.results;
    EXPECT_FALSE (controller.saveSelectedMetadata ({ "Other", "", "", "" }));
    EXPECT_EQ (controller.results, rows);
    EXPECT_FALSE (mine.exists());
}

// Deleting never destroys a preset: factory presets are hidden, user files go to the desktop trash
// (made when missing), where a file manager can restore them.
TEST_F (Browser, DeleteHidesFactoryRowsAndTrashesUserFiles)
{
    const auto factory = curve (lib.transferFunctionFactory, "Gone.tfunc", "Factory");
    const auto mine = curve (lib.transferFunctionUser, "Old Tape.tfunc");
    ASSERT_FALSE (trash().exists());
    EXPECT_FALSE (controller.deleteSelected()) << "nothing selected";

    // A factory delete only hides the row through an override. The file stays, the row goes, and
    // the cleared selection is reported after the results.
    openAndSelect (factory);
    ASSERT_TRUE (controller.deleteSelected());
    EXPECT_TRUE (FactoryOverrides::get ("Transfer Functions/Gone.tfunc").hidden);
    EXPECT_TRUE (factory.existsAsFile());
    EXPECT_EQ (rowNames(), juce::StringArray ("Old Tape"));
    EXPECT_EQ (controller.selectedIndex, -1);
    EXPECT_EQ (takeEvents(), (Events { "results", "selection" }));

    // In the second round the same name is saved again while the trash already holds Old
    // Tape.tfunc, so the new copy must be stored as Old Tape.2.tfunc rather than overwrite the
    // first.
    for (const juce::String trashedName : { "Old Tape.tfunc", "Old Tape.2.tfunc" })
    {
        SCOPED_TRACE (trashedName);
        curve (lib.transferFunctionUser, "Old Tape.tfunc"); // the second round: saved again
        openAndSelect (mine);
        ASSERT_TRUE (controller.deleteSelected());
        EXPECT_FALSE (mine.exists());
        EXPECT_TRUE (trash().getChildFile ("files/" + trashedName).existsAsFile());
        // Each trashed file gets an XDG trash info record. Its Path line is the original full path
        // with spaces written as %20, and its DeletionDate begins with today's date.
        const auto record = trash().getChildFile ("info/" + trashedName + ".trashinfo").loadFileAsString();
        EXPECT_TRUE (
            record.startsWith ("[Trash Info]\nPath=" + mine.getFullPathName().replace (" ", "%20") + "\n"))
            << record;
        EXPECT_TRUE (
            record.contains ("\nDeletionDate=" + juce::Time::getCurrentTime().formatted ("%Y-%m-%d")))
            << record;
        EXPECT_TRUE (rowNames().isEmpty());
        EXPECT_EQ (takeEvents(), (Events { "results", "selection" }));
    }
}

// A trash the file cannot be moved into: the file, its row and the selection stay, no record is
// left behind, and the caller learns it failed.
TEST_F (Browser, DeleteThatCannotReachTheTrashKeepsTheFile)
{
    const auto mine = curve (lib.transferFunctionUser, "Keep Me.tfunc");
    struct stat here
    {
    }, shm {};
    // Device numbers from stat tell whether /dev/shm is a different file system from the temporary
    // folder; the cross-device row needs that.
    const bool otherFileSystem = ::stat (lib.temp.folder.getFullPathName().toRawUTF8(), &here) == 0
                                 && ::stat ("/dev/shm", &shm) == 0 && here.st_dev != shm.st_dev;
    const test_support::TempFolder elsewhere { "kxd-trash" };
    // A unique name keeps runs apart; the folder lies outside the temporary folder, so it is
    // deleted by hand at the end.
    const auto shmHome = juce::File ("/dev/shm").getChildFile ("kxd-trash-" + juce::Uuid().toString());

    struct Row
    {
        const char* name;
        juce::File dataHome;
        std::function<void (const juce::File& trashFolder)> prepare;
    };
    // A plain file stands where the trash's files folder belongs, so nothing can be moved into it.
    const auto fileInPlaceOfFolder = [] (const juce::File& trashFolder)
    {
        trashFolder.createDirectory();
        trashFolder.getChildFile ("files").create();
    };
    std::vector<Row> rows { { "files is not a folder", elsewhere.file ("data"), fileInPlaceOfFolder } };
    if (otherFileSystem)
        rows.push_back ({ "trash on another file system", shmHome, [] (const juce::File&) {} });
    else // containers may mount /dev/shm on the same file system: then only the first case runs
        std::cout << "[ NOTE     ] no second file system at /dev/shm; the cross-device case is not run\n";

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        // Within this iteration XDG_DATA_HOME points at the row's data home, which moves the trash
        // to its Trash sub-folder.
        test_support::ScopedEnvironment dataHome;
        dataHome.set ("XDG_DATA_HOME", row.dataHome.getFullPathName());
        row.prepare (row.dataHome.getChildFile ("Trash"));

        openAndSelect (mine);
        const auto rowsBefore = controller.results;
        EXPECT_FALSE (controller.deleteSelected());
        EXPECT_TRUE (mine.existsAsFile());
        EXPECT_EQ (controller.results, rowsBefore);
        EXPECT_EQ (selectedName(), "Keep Me");
        EXPECT_TRUE (events.empty());
        // Only files are counted, so an info folder that merely exists does not fail the case.
        EXPECT_EQ (row.dataHome.getChildFile ("Trash/info").getNumberOfChildFiles (juce::File::findFiles), 0);
    }
    shmHome.deleteRecursively();
}

// The folder menu's "Remove Folder" removes every scan folder of that name, and only those: a name is
// the last path component, a backslash being an ordinary character here.
TEST_F (Browser, RemovingACustomFolderRemovesEveryFolderOfThatName)
{
    const auto liveA = lib.temp.file ("Stage A/Live");
    const auto liveB = lib.temp.file ("Stage B/Live");
    const auto similar = lib.temp.file ("Stage B/Liveish");
    // Its last component is "Old\Live" because the backslash is not a separator here, so removing
    // "Live" must keep it.
    const auto backslashed = lib.temp.file ("Stage C/Old\\Live");
    for (const auto& folder : { liveA, liveB, similar, backslashed })
    {
        // Each folder gets one curve named after parent and folder. Each is also stored as a
        // custom scan path and added to the library's extra folders, so the settings and the
        // library start out equal.
        curve (folder, folder.getParentDirectory().getFileName() + " " + folder.getFileName() + ".tfunc");
        ASSERT_TRUE (addCustomScanPath (PresetType::TransferFunction, folder.getFullPathName()));
        lib.transferFunctions->extraScanFolders.push_back (folder);
    }

    controller.reloadLocalLibrary();
    ASSERT_EQ (controller.results.size(), 4u);
    controller.setSelectedIndex (0);
    events.clear();

    // Both Live folders leave the library and the stored paths, and the rows drop from four to
    // two. Row 0, "Stage A Live" in A to Z order, is gone, hence the selection event.
    controller.removeCustomFolder ((int) PresetType::TransferFunction, "Live");
    EXPECT_EQ (lib.transferFunctions->extraScanFolders, (std::vector<juce::File> { similar, backslashed }));
    EXPECT_EQ (loadCustomScanPaths (PresetType::TransferFunction),
               juce::StringArray (similar.getFullPathName(), backslashed.getFullPathName()));
    EXPECT_EQ (controller.results.size(), 2u);
    EXPECT_EQ (controller.selectedIndex, -1);
    EXPECT_EQ (takeEvents(), (Events { "results", "selection" }));
}
