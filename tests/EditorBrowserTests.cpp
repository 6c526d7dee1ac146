/*
 * Exercises the editor's two preset browsers and the bounds given to the browser overlay. A table
 * test checks browserOverlayBounds directly. The EditorBrowsers fixture writes three curve presets
 * and three full-patch presets into the processor's user folders before each test, opens the
 * editor through a harness the first time a helper asks for it, and offers accessors for the
 * panels, both browser controllers and the undo history. Tests drive the browsers through their
 * controllers, through keys sent straight to search boxes, and in one scenario through mouse
 * events via the window's peer, counting undo steps to tell a load from a press that did nothing.
 */
#include "dsp/LaneMixer.h"
#include "editing/CurveEditorController.h"
#include "services/presets/CustomScanPaths.h"
#include "services/presets/PresetBrowserController.h"
#include "services/presets/PresetManager.h"
#include "support/ComponentImages.h"
#include "support/CurveStroke.h"
#include "support/DefaultTheme.h"
#include "support/Display.h"
#include "support/EditorHarness.h"
#include "support/MessagePump.h"
#include "support/PresetProcessorFixture.h"
#include "support/TempFolder.h"
#include "ui/curve_editor/PresetTool.h"
#include "ui/curve_editor/TransferFunctionPanel.h"
#include "ui/editor/BrowserOverlayBounds.h"
#include "ui/presets/PresetBrowserPanel.h"
#include "ui/presets/PresetPanel.h"

#include <gtest/gtest.h>

#include <algorithm>

// The two preset browsers as the editor opens, places, steps and closes them: the full-patch
// browser from the preset bar and the lane browser from the curve panel's preset tool.
namespace
{
using test_support::EditorHarness;
using transfer_function_editor::EditingTool;

TEST (BrowserOverlayBounds, FromUnderTheTopStripDownToTheHigherOfTheGapAndTheHandle)
{
    // Each input reads as editor width, editor height, settings-area height and an optional handle
    // y. In every case the top is 32, and the bottom is the height minus the settings area minus
    // 58, or the handle if that is higher. For example 600 − 120 − 58 = 422, so a handle at 300
    // wins and gives 300 − 32 = 268; a handle at 580 loses to 542, which gives 510.
    const struct
    {
        const char* what;
        kxd::editor::BrowserOverlayInput input;
        juce::Rectangle<int> expected;
    } cases[] = {
        { "no settings area, no handle: 58 px above the bottom", { 800, 600, 0, {} }, { 0, 32, 800, 510 } },
        { "58 px above a settings area", { 800, 600, 120, {} }, { 0, 32, 800, 390 } },
        { "a higher handle", { 800, 600, 120, 300 }, { 0, 32, 800, 268 } },
        { "a handle lower than the gap", { 800, 600, 0, 580 }, { 0, 32, 800, 510 } },
        { "an editor too short for any browser", { 800, 60, 0, {} }, { 0, 32, 800, 0 } },
        { "a handle above the browser's top", { 800, 600, 0, 10 }, { 0, 32, 800, 0 } },
    };
    // Where the bottom would fall above 32, as with an editor 60 tall (60 − 58 = 2) or a handle at
    // 10, the height is 0 rather than negative.
    for (const auto& c : cases)
        EXPECT_EQ (kxd::editor::browserOverlayBounds (c.input), c.expected) << c.what;
}

class EditorBrowsers : public test_support::DefaultThemeTest
{
protected:
    void SetUp() override
    {
        DefaultThemeTest::SetUp();
        curveFolder = processor().getTransferFunctionPresetManager().getUserFolder();
        ASSERT_TRUE (curveFolder.createDirectory());
        // Alpha, Bravo and Charlie with rising drive; curves keeps them in this order, the order
        // the lane-browser tests expect for the rows.
        for (const auto& [name, drive] : { std::pair { "Alpha", 1.5 }, { "Bravo", 3.0 }, { "Charlie", 6.0 } })
            curves.push_back (writeCurve (curveFolder, name, drive));

        auto& patchFolder = processor().getPluginPresetManager().getUserFolder();
        ASSERT_TRUE (patchFolder.createDirectory());
        // Each patch is saved from the processor as it stands; Bright 2 shares the start of
        // Bright's name.
        for (const auto* name : { "Bright", "Bright 2", "Dark" })
        {
            juce::MemoryBlock bytes;
            const auto file = patchFolder.getChildFile (juce::String (name) + ".kxdpreset");
            processor().savePluginPreset (bytes, file);
            ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        }
    }

    // Uses EXPECT rather than ASSERT, because googletest's fatal assertions can only be used in
    // functions that return void.
    static juce::File writeCurve (const juce::File& folder, const juce::String& name, double drive)
    {
        const auto file = folder.getChildFile (name + ".tfunc");
        const auto bytes = test_support::curvePresetBytes (test_support::driveCurve (drive));
        EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        return file;
    }

    PluginAudioProcessor& processor() { return harness.getProcessor(); }
    PluginProcessorEditor& editor() { return harness.createEditorIfNeeded(); }
    // The editor on the preset tool with the first lane selected, as the lane browser needs.
    PluginProcessorEditor& editorOnPresetTool()
    {
        // These are set on the processor before editor() builds the window, so the window opens on
        // the preset tool with lane 0 selected.
        processor().setLastSelectedLane (0);
        processor().setEditingMode ((int) EditingTool::Preset);
        return editor();
    }
    transfer_function_editor::TransferFunctionPanel& curvePanel()
    {
        return *editor().getTransferFunctionPanel();
    }
    transfer_function_editor::PresetTool& presetTool()
    {
        auto* tool = curvePanel().getToolCoordinator()->getPresetTool();
        EXPECT_NE (tool, nullptr);
        return *tool;
    }
    Service::PresetBrowserController& fullPatchBrowser() { return *editor().getTopLevelBrowserController(); }
    Service::PresetBrowserController& laneBrowser() { return *editor().getLaneBrowserController(); }
    // Every preset load adds one undo step, so comparing this count tells a load apart from a key
    // press that changed nothing.
    int undoSteps() { return processor().getUndoManager().getUndoDescriptions().size(); }
    juce::String lanePresetPath()
    {
        // The path of the preset last loaded into lane 0, which is compared with the file the
        // browser selected.
        return processor().getController().getLaneModel().lanes[0].presetSourcePath;
    }
    bool settle()
    {
        // Generous: each animation step lays out and repaints the whole panel, slow under sanitizers.
        return test_support::pumpUntil ([this] { return !curvePanel().isAnimating(); }, 30000);
    }

    // Sends the key straight to the box's handler, so no focus or visible window is needed.
    static void press (ui_core::TextEditor& box, int keyCode) { box.keyPressed (juce::KeyPress (keyCode)); }

    EditorHarness harness { false };
    juce::File curveFolder;
    std::vector<juce::File> curves;
};

TEST_F (EditorBrowsers, TheOpenBrowserReachesDownToTheCurvePanelsHandle)
{
    fullPatchBrowser().reloadLocalLibrary();
    ASSERT_TRUE (settle());
    // The handle's bounds are in the curve panel's coordinates; its top is converted into the
    // editor's coordinates to compare with the browser's bottom.
    const auto handle = curvePanel().getResizeHandleBounds();
    ASSERT_GT (handle.getY(), 0);
    const auto handleTop = editor().getLocalPoint (&curvePanel(), handle.getPosition()).y;
    auto* view = editor().getTopLevelBrowserPanel();
    ASSERT_NE (view, nullptr);
    // The curve display below the handle stays in view, and the browser never reaches into the gap
    // above the settings area.
    EXPECT_EQ (view->getBottom(), handleTop);
    // Here the handle sets the bottom, and that bottom must still be no lower than 58 px above the
    // options row.
    EXPECT_LE (view->getBottom(), editor().getHeight() - editor().getOptionsRow()->getCurrentHeight() - 58);
}

// Names and authors of any length in the open browser, with the tag filter open over it: the
// browser looks as it does with them cut to 300 characters.
TEST_F (EditorBrowsers, OverlongNamesInTheOpenBrowserLookAsTheirStart)
{
    auto& browser = fullPatchBrowser();
    browser.reloadLocalLibrary();
    ASSERT_TRUE (settle());
    auto* view = editor().getTopLevelBrowserPanel();
    ASSERT_NE (view, nullptr);
    ASSERT_FALSE (browser.results.empty());
    view->getFilterButton().toggleDropdown();
    ASSERT_TRUE (view->getFilterButton().isDropdownOpen());

    // Renames every row to the given length, refreshes the list, saves a picture of the whole
    // editor for inspection, and returns a picture of the browser panel alone, which is the one
    // compared.
    const auto render = [&] (int length, float scale)
    {
        for (auto& item : browser.results)
        {
            item.name = "Name " + juce::String::repeatedString ("n", length);
            item.author = "By " + juce::String::repeatedString ("a", length);
        }
        view->getListView().refresh();
        test_support::saveImage (test_support::renderComponent (editor(), scale),
                                 "editor-browser-overlong-" + juce::String (length) + "-"
                                     + juce::String (scale, 0) + "x");
        return test_support::renderComponent (*view, scale);
    };
    for (const auto scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        // A name 100000 characters long must render exactly like one of 300 characters, at both
        // scales.
        EXPECT_TRUE (test_support::sameImages (render (100000, scale), render (300, scale)));
    }
}

TEST_F (EditorBrowsers, ThePresetBarsSearchArrowsStopAtTheEndsAndLoadEachRow)
{
    fullPatchBrowser().reloadLocalLibrary();
    auto& browser = fullPatchBrowser();
    const auto count = (int) browser.results.size();
    ASSERT_GE (count, 6); // three full patches and three curves
    auto& box = editor().getPresetPanel()->presetMenu.getSearchBox();
    // Clearing the selection first means the first up press has no row to move from.
    browser.setSelectedIndex (-1);

    // Up without a selection does nothing; down selects and loads the first row.
    auto steps = undoSteps();
    press (box, juce::KeyPress::upKey);
    EXPECT_EQ (browser.selectedIndex, -1);
    EXPECT_EQ (undoSteps(), steps);
    press (box, juce::KeyPress::downKey);
    EXPECT_EQ (browser.selectedIndex, 0);
    EXPECT_EQ (undoSteps(), steps + 1);

    steps = undoSteps();
    press (box, juce::KeyPress::upKey);
    EXPECT_EQ (browser.selectedIndex, 0);
    EXPECT_EQ (undoSteps(), steps);

    // From row 0, count − 1 down presses reach the last row and load each row on the way.
    for (int row = 1; row < count; ++row)
        press (box, juce::KeyPress::downKey);
    ASSERT_EQ (browser.selectedIndex, count - 1);
    steps = undoSteps();
    // Down on the last row keeps the selection and adds no step.
    press (box, juce::KeyPress::downKey);
    EXPECT_EQ (browser.selectedIndex, count - 1);
    EXPECT_EQ (undoSteps(), steps);

    // Closed, the keys no longer reach the browser.
    browser.requestClose();
    press (box, juce::KeyPress::upKey);
    EXPECT_EQ (browser.selectedIndex, count - 1);
}

TEST_F (EditorBrowsers, ThePresetToolsSearchArrowsStopAtTheEndsAndLoadIntoTheLane)
{
    editorOnPresetTool();
    laneBrowser().reloadLocalLibrary();
    ASSERT_TRUE (laneBrowser().isOpen);
    // Only the three curves are listed here, not the full patches, so rows 0 to 2 are Alpha, Bravo
    // and Charlie.
    ASSERT_EQ ((int) laneBrowser().results.size(), 3);
    ASSERT_TRUE (presetTool().isSearchMode());
    auto& box = presetTool().getSearchBox();
    laneBrowser().setSelectedIndex (-1);

    const auto steps = undoSteps();
    press (box, juce::KeyPress::upKey);
    EXPECT_EQ (laneBrowser().selectedIndex, -1);
    EXPECT_EQ (undoSteps(), steps);

    // Seven presses: the fourth down and the last up meet an end and keep the row they were on, so
    // 7 − 2 = 5 of them load.
    const struct
    {
        int key;
        juce::File loaded;
    } presses[] = {
        { juce::KeyPress::downKey, curves[0] }, { juce::KeyPress::downKey, curves[1] },
        { juce::KeyPress::downKey, curves[2] }, { juce::KeyPress::downKey, curves[2] },
        { juce::KeyPress::upKey, curves[1] },   { juce::KeyPress::upKey, curves[0] },
        { juce::KeyPress::upKey, curves[0] },
    };
    for (const auto& p : presses)
    {
        press (box, p.key);
        const auto* selected = laneBrowser().getSelectedItem();
        ASSERT_NE (selected, nullptr);
        EXPECT_EQ (selected->file, p.loaded);
        // Each row checked, whether it was just loaded or kept at an end, matches the lane's
        // preset path and the tool's shown name.
        EXPECT_EQ (lanePresetPath(), p.loaded.getFullPathName());
        EXPECT_EQ (presetTool().getPresetName(), p.loaded.getFileNameWithoutExtension());
    }
    // Two presses ran into an end and loaded nothing.
    EXPECT_EQ (undoSteps(), steps + 5);
}

TEST_F (EditorBrowsers, ACurvePresetNamedOnlyByItsExtensionShowsItsWholeName)
{
    // An empty name gives a file called only .tfunc; the part before the extension is empty, so
    // the tool must show the whole name.
    const auto dotOnly = writeCurve (curveFolder, "", 2.0);
    ASSERT_EQ (dotOnly.getFileName(), ".tfunc");
    editorOnPresetTool();
    laneBrowser().reloadLocalLibrary();
    const auto row = laneBrowser().indexOfFile (dotOnly);
    ASSERT_GE (row, 0);
    laneBrowser().setSelectedIndex (row);
    laneBrowser().loadSelected();
    EXPECT_EQ (lanePresetPath(), dotOnly.getFullPathName());
    EXPECT_EQ (presetTool().getPresetName(), ".tfunc");
}

TEST_F (EditorBrowsers, TheFullPatchBrowserOverAnOpenLaneBrowserTakesOverAtOnce)
{
    editorOnPresetTool();
    ASSERT_TRUE (settle());
    // The heights before any browser opens, which closing the full-patch browser must return to.
    const auto mixer = curvePanel().getLaneMixerHeight();
    const auto toolRow = curvePanel().getToolRowHeight();

    laneBrowser().reloadLocalLibrary();
    ASSERT_TRUE (settle());
    // Opening the lane browser grows the tool row, so this height differs from the one saved
    // above.
    ASSERT_NE (curvePanel().getToolRowHeight(), toolRow);
    auto* lanePanel = editor().getLaneBrowserPanel();
    ASSERT_NE (lanePanel, nullptr);
    ASSERT_NE (lanePanel->getParentComponent(), nullptr);

    fullPatchBrowser().reloadLocalLibrary();
    // The lane browser is gone before the full-patch layout begins: the layout that browser keeps
    // for its closing is the one from before the lane browser, not the lane browser's grown row.
    EXPECT_FALSE (laneBrowser().isOpen);
    EXPECT_EQ (lanePanel->getParentComponent(), nullptr);
    EXPECT_FALSE (presetTool().isSearchMode());
    const auto& kept = curvePanel().getFullPatchBrowserLayout();
    EXPECT_EQ (kept.laneMixerHeight, mixer);
    EXPECT_EQ (kept.toolRowHeight, toolRow);
    // The full-patch browser's own opening has started animating, and the preset bar's search box
    // is active.
    EXPECT_TRUE (curvePanel().isAnimating());
    EXPECT_TRUE (editor().getPresetPanel()->presetMenu.isSearchMode());

    fullPatchBrowser().requestClose();
    ASSERT_TRUE (settle());
    // Once the close settles, both heights are back to their values from before any browser, not
    // to the lane browser's grown row.
    EXPECT_EQ (curvePanel().getLaneMixerHeight(), mixer);
    EXPECT_EQ (curvePanel().getToolRowHeight(), toolRow);
}

TEST_F (EditorBrowsers, CustomFoldersStoredOnceAndAddedAtEveryOpeningListEachFileOnce)
{
    // A temporary folder that holds one full patch, copied from Dark, and one curve, Extra, and is
    // added as a custom scan path for both preset types.
    const test_support::TempFolder extra ("kxd-scan-folder");
    const auto patch = extra.folder.getChildFile ("Extra.kxdpreset");
    ASSERT_TRUE (processor()
                     .getPluginPresetManager()
                     .getUserFolder()
                     .getChildFile ("Dark.kxdpreset")
                     .copyFileTo (patch));
    const auto curve = writeCurve (extra.folder, "Extra", 2.5);
    ASSERT_TRUE (Service::addCustomScanPath (Service::PresetType::FullPatch, extra.folder.getFullPathName()));
    ASSERT_TRUE (
        Service::addCustomScanPath (Service::PresetType::TransferFunction, extra.folder.getFullPathName()));

    // Each opening of the editor appends the stored folders to the managers again.
    editorOnPresetTool();
    harness.closeEditor();
    editorOnPresetTool();
    // Two openings leave the one stored folder in the list twice.
    ASSERT_EQ (processor().getPluginPresetManager().extraScanFolders.size(), 2u);

    const auto timesListed = [] (const Service::PresetBrowserController& browser, const juce::File& file)
    {
        return std::count_if (browser.results.begin(), browser.results.end(),
                              [&file] (const Service::BrowserItem& item) { return item.file == file; });
    };
    fullPatchBrowser().reloadLocalLibrary();
    EXPECT_EQ (timesListed (fullPatchBrowser(), patch), 1);
    // Although the folder is listed twice, each file shows up once; the full-patch browser lists
    // the curve as well.
    EXPECT_EQ (timesListed (fullPatchBrowser(), curve), 1);
    fullPatchBrowser().requestClose();
    laneBrowser().reloadLocalLibrary();
    EXPECT_EQ (timesListed (laneBrowser(), curve), 1);
    // The three curves from the user folder plus Extra make 4.
    EXPECT_EQ ((int) laneBrowser().results.size(), 4);
}
} // namespace

namespace
{
// The scripted editor scenario's browser part, through the window's peer: a stroke on the curve,
// the preset bar's name opens the full-patch browser, a click on a row loads that preset, a curve
// file dropped on the editor loads over it, and Ctrl+Z takes back the drop, the preset and the
// stroke, one at a time.
TEST_F (EditorBrowsers, ScenarioStrokeAPresetFromTheOpenBrowserAndADroppedCurveAreUndoneInTurn)
{
    KXD_SKIP_WITHOUT_DISPLAY();
    auto& view = test_support::openForPainting (harness);
    auto* events = harness.getEvents();
    ASSERT_NE (events, nullptr);
    // Copies every lane's table up to numLanes, so the states after the stroke, the preset load
    // and the drop can be compared whole.
    const auto tables = [this]
    {
        std::vector<std::vector<double>> all;
        const auto& model = processor().getController().getLaneModel();
        for (int i = 0; i < model.numLanes.load(); ++i)
            all.emplace_back (model.lanes[(size_t) i].table.begin(), model.lanes[(size_t) i].table.end());
        return all;
    };
    // Converts a component's centre into the view's coordinates, the coordinates the peer's events
    // use.
    const auto centreOf = [&view] (juce::Component& c)
    { return view.getLocalPoint (&c, c.getLocalBounds().getCentre()).toFloat(); };
    const auto click = [events] (juce::Point<float> at)
    {
        events->press (at);
        events->release (at);
    };

    const auto untouched = tables();
    test_support::paintStrokeAcrossTheCurve (*events, view);
    ASSERT_EQ (processor().getUndoManager().getUndoDescription(), "Paint Stroke");
    const auto stroked = tables();
    ASSERT_NE (stroked, untouched);

    click (centreOf (view.getPresetPanel()->presetMenu.getNameButton()));
    ASSERT_TRUE (fullPatchBrowser().isOpen);
    ASSERT_TRUE (settle());
    const auto dark = processor().getPluginPresetManager().getUserFolder().getChildFile ("Dark.kxdpreset");
    const auto row = fullPatchBrowser().indexOfFile (dark);
    ASSERT_GE (row, 0);
    auto& list = view.getTopLevelBrowserPanel()->getListView();
    auto& rows = list.getContent();
    const auto onRow =
        view.getLocalPoint (&rows, juce::Point<int> (40, row * Gui::PresetBrowserListView::rowHeight
                                                             + Gui::PresetBrowserListView::rowHeight / 2));
    ASSERT_TRUE (
        view.getLocalArea (&list.getViewport(), list.getViewport().getLocalBounds()).contains (onRow));
    click (onRow.toFloat());
    EXPECT_EQ (processor().getPluginPresetManager().getCurrentPresetFile(), dark);
    EXPECT_EQ (processor().getUndoManager().getUndoDescription(), "Load Plugin Preset: Dark");
    const auto loaded = tables();
    EXPECT_NE (loaded, stroked);

    const auto curve = curves[2];
    ASSERT_TRUE (view.isInterestedInFileDrag ({ curve.getFullPathName() }));
    // fileDragEnter comes before filesDropped, as it does in a real drag.
    view.fileDragEnter ({ curve.getFullPathName() }, 100, 100);
    view.filesDropped ({ curve.getFullPathName() }, 100, 100);
    // curves[2] is Charlie, so the drop's step is named after it.
    EXPECT_EQ (processor().getUndoManager().getUndoDescription(), "Load Transfer Function: Charlie");
    EXPECT_NE (tables(), loaded);

    const juce::KeyPress ctrlZ ('z', juce::ModifierKeys::ctrlModifier, 0);
    // Each Ctrl+Z takes back one step, newest first: the drop, then the preset load, then the
    // stroke.
    EXPECT_TRUE (events->key (ctrlZ));
    EXPECT_EQ (tables(), loaded);
    EXPECT_TRUE (events->key (ctrlZ));
    EXPECT_EQ (tables(), stroked);
    EXPECT_TRUE (events->key (ctrlZ));
    EXPECT_EQ (tables(), untouched);
}
} // namespace
