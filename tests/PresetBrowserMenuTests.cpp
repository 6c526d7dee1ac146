/*
 * Checks the preset browser's context menus through BrowserMenuFixture. The fixture sets up a
 * full-patch controller and a lane controller over one temporary library, a menu builder for each,
 * and a fake clipboard, folder opener and folder chooser that record what the menus do. The
 * helpers here build a tree view, find a row by label, run an item by its label and read back what
 * was recorded. The tests check which items each folder row offers and which paths the menus act
 * on when one row stands for several scan folders. They also check that Add Folder and Remove
 * Folder keep the library's extra folders and the stored scan paths equal, and that Restore clears
 * only its own library's factory overrides.
 */
#include "services/presets/CustomScanPaths.h"
#include "services/presets/FactoryOverrides.h"
#include "support/BrowserMenuFixture.h"
#include "support/DefaultTheme.h"

#include <gtest/gtest.h>

#include <algorithm>

using Gui::PresetBrowserTreeView;
using test_support::BrowserMenuFixture;

namespace
{
using PresetBrowserMenus = test_support::DefaultThemeTest;

// The two items every local folder or file row starts with, in this order.
const juce::StringArray showCopy { "Show in Finder", "Copy Path" };

// Joins label lists in order, so expected menus read as showCopy + add + restore.
juce::StringArray operator+ (juce::StringArray a, const juce::StringArray& b)
{
    a.addArray (b);
    return a;
}

// The folder menu of the first tree row with that label, in the full-patch or the lane browser.
std::vector<Gui::ContextMenuOverlay::Item> folderMenu (BrowserMenuFixture& f, bool laneBrowser,
                                                       const juce::String& label)
{
    // The tree and the menu builder must belong to the same browser, so both are picked by
    // laneBrowser.
    PresetBrowserTreeView tree;
    f.showTree (tree, laneBrowser ? f.curveController : f.controller);
    const auto row = BrowserMenuFixture::rowIndex (tree, label);
    EXPECT_GE (row, 0) << label;
    // A missing label fails the test but returns no items rather than indexing the rows with -1.
    if (row < 0)
        return {};
    return (laneBrowser ? f.curveMenus : f.menus).folderMenuItems (tree.getRows()[(size_t) row]);
}

// What "Copy Path" put on the clipboard; empty when the menu has no such item.
juce::String copiedBy (BrowserMenuFixture& f, const std::vector<Gui::ContextMenuOverlay::Item>& items)
{
    // Cleared first so an earlier copy cannot pass. A run that copies nothing, or more than one
    // string, gives an empty result; several folders arrive as one string of lines.
    f.clipboard->copied.clear();
    if (!BrowserMenuFixture::run (items, "Copy Path") || f.clipboard->copied.size() != 1)
        return {};
    return f.clipboard->copied.front();
}

// One path a line, as failures print them.
juce::String storedCurveScanPaths()
{
    return Service::loadCustomScanPaths (Service::PresetType::TransferFunction).joinIntoString ("\n");
}

juce::String curveScanFolders (const BrowserMenuFixture& f)
{
    // Built in the same one-path-a-line form as storedCurveScanPaths, so the two compare directly.
    return BrowserMenuFixture::pathsOf (f.lib.transferFunctions->extraScanFolders);
}

bool listsPreset (const Service::PresetBrowserController& browser, const juce::String& name)
{
    // Matches the shown name exactly, so a renamed factory row is found only under its new name.
    return std::any_of (browser.results.begin(), browser.results.end(),
                        [&name] (const Service::BrowserItem& item) { return item.name == name; });
}
} // namespace

TEST_F (PresetBrowserMenus, FolderMenusOfferWhatTheRowsFolderAllows)
{
    struct Case
    {
        const char* what;
        bool laneBrowser;
        const char* label;
        const char* deleteFirst; // a folder of the fixture to delete before the menu opens
        juce::StringArray labels;
        juce::String copied; // folders relative to the library fixture's temporary folder
    };
    const auto add = juce::StringArray { "Add Folder..." };
    const auto remove = juce::StringArray { "Remove Folder" };
    const auto restore = juce::StringArray { "Restore factory presets" };
    // Rows with scan folders offer Remove Folder, while library roots and Local offer Add Folder.
    // A factory sub-folder offers neither, and Search Online and a folder gone from disk get no
    // menu at all.
    const std::vector<Case> cases {
        { "Search Online", false, "Search Online", "", {}, {} },
        { "Local: the lane library's user folder", true, "Local", "", showCopy + add + restore,
          "home/Zarvel Instruments/Transfer Functions" },
        { "Local: its factory folder once the user folder is gone", true, "Local",
          "home/Zarvel Instruments/Transfer Functions", showCopy + add + restore,
          "common/Zarvel Instruments/Transfer Functions" },
        { "a library root of the full-patch browser", false, "Full Patch", "", showCopy + add + restore,
          "home/Zarvel Instruments/Karvex Distortion" },
        { "the other library's root", false, "Transfer Function", "", showCopy + add + restore,
          "home/Zarvel Instruments/Transfer Functions" },
        { "two scan folders named alike: one row, both folders", true, "Presets", "",
          showCopy + remove + restore, "disk-a/Presets\ndisk-b/Presets" },
        { "a factory sub-folder", true, "Bass", "", showCopy + restore,
          "common/Zarvel Instruments/Transfer Functions/Bass" },
        { "a scan folder named \"User\" joins the user row", true, "User", "", showCopy + remove + restore,
          "home/Zarvel Instruments/Transfer Functions\ndisk-c/User" },
        { "a user row without scan folders", false, "User", "", showCopy + restore,
          "home/Zarvel Instruments/Karvex Distortion" },
        { "a folder that went away",
          true,
          "Drums",
          "home/Zarvel Instruments/Transfer Functions/Drums",
          {},
          {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A fresh fixture per case keeps one case's deletions and stored paths out of the next.
        BrowserMenuFixture f;
        PresetBrowserTreeView tree;
        f.showTree (tree, c.laneBrowser ? f.curveController : f.controller);
        // The folder is deleted after the tree is shown, so the row exists but points at a folder
        // that is gone.
        if (juce::String (c.deleteFirst).isNotEmpty())
        {
            ASSERT_TRUE (f.lib.temp.file (c.deleteFirst).deleteRecursively());
        }

        const auto row = BrowserMenuFixture::rowIndex (tree, c.label);
        ASSERT_GE (row, 0);
        const auto items =
            (c.laneBrowser ? f.curveMenus : f.menus).folderMenuItems (tree.getRows()[(size_t) row]);

        EXPECT_EQ (BrowserMenuFixture::labelsOf (items), c.labels);
        // Relative paths become absolute under this fixture's temporary folder and are joined by
        // newline, the way a row with several folders copies.
        juce::StringArray expectedPaths;
        if (c.copied.isNotEmpty())
            for (const auto& relative : juce::StringArray::fromLines (c.copied))
                expectedPaths.add (f.lib.temp.file (relative).getFullPathName());
        EXPECT_EQ (copiedBy (f, items), expectedPaths.joinIntoString ("\n"));
    }
}

TEST_F (PresetBrowserMenus, AddFolderRefusesTheLibrarysOwnFoldersAndListedOnesAndStoresTheRest)
{
    struct Case
    {
        const char* what;
        const char* chosen;     // relative to the library fixture's temporary folder; empty: Cancel
        const char* makeFolder; // made before the choice
        bool added;
    };
    // Only the user folder itself and a new folder are accepted. Everything else leaves both lists
    // unchanged: anything inside the library's own folders, a listed folder in other case, a file,
    // a path with a semicolon, a missing folder, and a cancelled choice.
    const Case cases[] = {
        { "inside the factory folder", "common/Zarvel Instruments/Transfer Functions/Bass", "", false },
        { "deep inside the user folder", "home/Zarvel Instruments/Transfer Functions/Drums", "", false },
        { "a listed folder in other letter case", "disk-a/PRESETS", "disk-a/PRESETS", false },
        { "a plain file", "home/Zarvel Instruments/Transfer Functions/Mine.tfunc", "", false },
        { "a folder whose path holds \";\"", "odd;name", "odd;name", false },
        { "a folder that is not there", "nowhere", "", false },
        { "Cancel", "", "", false },
        { "the user folder itself", "home/Zarvel Instruments/Transfer Functions", "", true },
        { "a new folder", "disk-d/More", "disk-d/More", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        BrowserMenuFixture f;
        if (juce::String (c.makeFolder).isNotEmpty())
        {
            ASSERT_TRUE (f.lib.temp.file (c.makeFolder).createDirectory());
        }
        // disk-d/More holds a preset in every case, so the preset shows up only in the case that
        // adds the folder.
        f.curve (f.lib.temp.file ("disk-d/More"), "Extra.tfunc");
        const auto before = curveScanFolders (f);
        // The stored paths and the library's folders must agree before the choice as well as
        // after.
        ASSERT_EQ (storedCurveScanPaths(), before);

        ASSERT_TRUE (BrowserMenuFixture::run (folderMenu (f, true, "Local"), "Add Folder..."));
        // Add Folder only opens the chooser and records the request: an open dialog for
        // directories with no start folder or pattern. The choice arrives later through answer().
        ASSERT_EQ (f.curveChooser->requests.size(), 1u);
        const auto& request = f.curveChooser->requests.front();
        EXPECT_EQ (request.title, "Choose preset folder");
        EXPECT_EQ (request.initialLocation, juce::File());
        EXPECT_EQ (request.filePatterns, "");
        EXPECT_EQ (request.flags,
                   juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories);

        const auto chosen = juce::String (c.chosen).isEmpty() ? juce::File() : f.lib.temp.file (c.chosen);
        f.curveChooser->answer (chosen);

        // An accepted folder is appended to the end of both lists.
        const auto expected = c.added ? before + "\n" + chosen.getFullPathName() : before;
        EXPECT_EQ (curveScanFolders (f), expected);
        EXPECT_EQ (storedCurveScanPaths(), expected) << "the settings file agrees with the library";
        EXPECT_EQ (listsPreset (f.curveController, "Extra"), juce::String (c.chosen) == "disk-d/More")
            << "the browser was reloaded and filtered again";
    }

    BrowserMenuFixture f; // a stored folder is listed by a browser opened afterwards
    const auto more = f.lib.temp.file ("disk-d/More");
    f.curve (more, "Extra.tfunc");
    // The chooser result is fed in directly, without the menu. The controller built afterward
    // shows More as a row holding its one preset.
    f.curveMenus.addCustomFolderFromChooser (1, more);
    Service::PresetBrowserController reopened { &f.source, f.lib.fullPatches.get(),
                                                f.lib.transferFunctions.get(), 1 };
    reopened.reloadLocalLibrary();
    PresetBrowserTreeView tree;
    f.showTree (tree, reopened);
    const auto row = BrowserMenuFixture::rowIndex (tree, "More");
    ASSERT_GE (row, 0);
    EXPECT_EQ (tree.getRows()[(size_t) row].count, 1);
    EXPECT_TRUE (storedCurveScanPaths().endsWith ("\n" + more.getFullPathName()));
}

TEST_F (PresetBrowserMenus, ARowActsOnEveryScanFolderItStandsFor)
{
    BrowserMenuFixture f;
    // A third one, named in capitals, joins the row too.
    const auto shouting = f.lib.temp.file ("disk-e/PRESETS");
    f.curve (shouting, "Delta.tfunc");
    f.lib.transferFunctions->extraScanFolders.push_back (shouting);
    ASSERT_TRUE (
        Service::addCustomScanPath (Service::PresetType::TransferFunction, shouting.getFullPathName()));
    f.curveController.reloadLocalLibrary();

    PresetBrowserTreeView tree;
    f.showTree (tree, f.curveController);
    // The row gathers four presets from three folders whose names differ only in case.
    const auto& presets = tree.getRows()[(size_t) BrowserMenuFixture::rowIndex (tree, "Presets")];
    EXPECT_EQ (presets.count, 4);
    EXPECT_EQ (BrowserMenuFixture::pathsOf (presets.scanFolders),
               BrowserMenuFixture::pathsOf ({ f.presetsA, f.presetsB, shouting }));

    const auto items = f.curveMenus.folderMenuItems (presets);
    // The show item opens every folder the row stands for, in the order of its scan folders.
    ASSERT_TRUE (BrowserMenuFixture::run (items, "Show in Finder"));
    EXPECT_EQ (f.opener->opened,
               (std::vector<juce::String> { f.presetsA.getFullPathName(), f.presetsB.getFullPathName(),
                                            shouting.getFullPathName() }));

    // All three folders leave the library and the stored paths, leaving only the scan folder named
    // User. Their four presets and the Presets row disappear.
    ASSERT_TRUE (BrowserMenuFixture::run (items, "Remove Folder"));
    EXPECT_EQ (curveScanFolders (f), f.namedUser.getFullPathName());
    EXPECT_EQ (storedCurveScanPaths(), f.namedUser.getFullPathName());
    for (const auto* name : { "Alpha", "Beta", "Gamma", "Delta" })
        EXPECT_FALSE (listsPreset (f.curveController, name)) << name;
    // The tree is rebuilt from the reloaded controller before rows are looked up again.
    f.showTree (tree, f.curveController);
    EXPECT_EQ (BrowserMenuFixture::rowIndex (tree, "Presets"), -1);

    // The scan folder named "User" is removed from the user row; the user folder stays.
    const auto userRow = BrowserMenuFixture::rowIndex (tree, "User");
    ASSERT_TRUE (BrowserMenuFixture::run (f.curveMenus.folderMenuItems (tree.getRows()[(size_t) userRow]),
                                          "Remove Folder"));
    EXPECT_TRUE (f.lib.transferFunctions->extraScanFolders.empty());
    EXPECT_TRUE (storedCurveScanPaths().isEmpty());
    EXPECT_FALSE (listsPreset (f.curveController, "Outsider"));
    EXPECT_TRUE (listsPreset (f.curveController, "Mine"));
}

TEST_F (PresetBrowserMenus, RestoreBringsBackTheWholeLibrarysFactoryPresetsAndReportsOneDeselection)
{
    BrowserMenuFixture f;
    f.record (f.curveController);
    const auto& factory = f.lib.transferFunctionFactory;
    // Keys are the file's path relative to the factory folder, prefixed with that folder's own
    // name.
    const auto key = [] (const juce::File& file, const juce::File& folder)
    { return Service::FactoryOverrides::relativeKey (file, folder, folder.getFileName()); };
    // One curve is hidden and another renamed, and a full-patch preset is hidden too. Together
    // they check that the restore undoes both kinds within its own library only.
    Service::FactoryOverrides::set (key (factory.getChildFile ("Bass/Deep Bass.tfunc"), factory),
                                    { true, {}, {}, {} });
    Service::FactoryOverrides::set (key (factory.getChildFile ("Factory Sine.tfunc"), factory),
                                    { false, "Renamed", {}, {} });
    const auto tapeKey = key (f.lib.fullPatchFactory.getChildFile ("Tape.kxdpreset"), f.lib.fullPatchFactory);
    Service::FactoryOverrides::set (tapeKey, { true, {}, {}, {} });

    f.curveController.reloadLocalLibrary();
    ASSERT_FALSE (listsPreset (f.curveController, "Deep Bass"));
    ASSERT_TRUE (listsPreset (f.curveController, "Renamed"));
    // A selected row lets the test count the selection events the restore sends: exactly one,
    // though it removes several overrides.
    f.curveController.setSelectedIndex (0);
    f.events.clear();

    // From any folder row of the library: the restore is the library's.
    ASSERT_TRUE (BrowserMenuFixture::run (folderMenu (f, true, "Drums"), "Restore factory presets"));

    EXPECT_TRUE (listsPreset (f.curveController, "Deep Bass"));
    EXPECT_TRUE (listsPreset (f.curveController, "Factory Sine"));
    EXPECT_FALSE (listsPreset (f.curveController, "Renamed"));
    EXPECT_EQ (f.curveController.selectedIndex, -1);
    EXPECT_EQ (std::count (f.events.begin(), f.events.end(), "selection"), 1);
    EXPECT_TRUE (Service::FactoryOverrides::isHidden (tapeKey)) << "the other library keeps its changes";
}

TEST_F (PresetBrowserMenus, RowMenusAreForLocalFilesThatAreThere)
{
    BrowserMenuFixture f;
    const auto mine = f.lib.transferFunctionUser.getChildFile ("Mine.tfunc");
    const auto row = f.controller.indexOfFile (mine);
    ASSERT_GE (row, 0);

    // A local file row offers only the two items: the copy gives the file's own path, while the
    // show item opens the folder holding it.
    const auto items = f.menus.rowMenuItems (row);
    EXPECT_EQ (BrowserMenuFixture::labelsOf (items), showCopy);
    EXPECT_EQ (copiedBy (f, items), mine.getFullPathName());
    ASSERT_TRUE (BrowserMenuFixture::run (items, "Show in Finder"));
    EXPECT_EQ (f.opener->opened, std::vector<juce::String> { f.lib.transferFunctionUser.getFullPathName() })
        << "a file is shown in its folder";

    EXPECT_EQ (f.controller.selectedIndex, -1) << "the menu does not select";
    // A remote row appended at the end makes size - 1 a remote row, which gets no menu, just like
    // -1 and size, which lie outside the rows.
    Service::BrowserItem online;
    online.name = "Online";
    online.isRemote = true;
    f.controller.results.push_back (online);
    const auto size = (int) f.controller.results.size();
    for (const int outside : { -1, size, size - 1 })
        EXPECT_TRUE (f.menus.rowMenuItems (outside).empty()) << outside;

    // With the file gone, the same index yields no menu.
    ASSERT_TRUE (mine.deleteFile());
    EXPECT_TRUE (f.menus.rowMenuItems (row).empty()) << "a file that went away";
}
