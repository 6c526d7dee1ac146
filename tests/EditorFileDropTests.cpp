/*
 * Tests what the plugin editor does with files dragged onto it and how its full-patch browser
 * behaves. The fixture builds a known library before each test: two nine-lane patches in the user
 * folder, an eight-lane patch outside it and two curve files, then undoes back to the starting
 * state with an empty undo history. Each test opens the editor on demand through the harness and
 * drives it the way a window would. A drag is checked for interest, entered and then dropped.
 * Results are read back from the preset manager, the lane model, the undo history and the browser
 * controller.
 */
#include "services/presets/BrowserItem.h"
#include "services/presets/PresetBrowserController.h"
#include "services/presets/PresetManager.h"
#include "support/BoundedCall.h"
#include "support/ComponentImages.h"
#include "support/DefaultTheme.h"
#include "support/EditorHarness.h"
#include "support/Fifo.h"
#include "support/MessagePump.h"
#include "support/PresetProcessorFixture.h"
#include "support/TempFolder.h"
#include "ui/curve_editor/TransferFunctionPanel.h"
#include "ui/presets/PresetBrowserPanel.h"

#include <gtest/gtest.h>

// Preset files dropped on the editor, and the full-patch browser that they may land in: what is
// accepted, where the copies go, what loads, and what the browser shows while it is open.
namespace
{
using test_support::EditorHarness;

class EditorFileDrop : public test_support::DefaultThemeTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first. Every patch written below is saved from the processor, so it
        // records the lane count at the moment it is written.
        DefaultThemeTest::SetUp();
        // Nine lanes in "Bright" and eight in "Dark": either load is a step from the initial ten.
        auto& controller = processor().getController();
        // Each lane removal goes on the undo stack, which is why two undos and a history clear
        // follow further down.
        controller.removeLane (9);
        bright = writePatch (patches().getUserFolder(), "Bright");
        // "Bright 2" exists so that a patch dropped under the name "Bright" has to skip two taken
        // names before it finds a free one.
        writePatch (patches().getUserFolder(), "Bright 2");
        controller.removeLane (8);
        // "Dark" is written outside the user folder, so dropping it tests copying in as well as
        // loading.
        dark = writePatch (outside.folder, "Dark");
        processor().getUndoManager().undo();
        processor().getUndoManager().undo();
        // The history is cleared so that tests can treat any undoable step as having come from
        // their own actions.
        processor().getUndoManager().clearUndoHistory();
        // The upper-case extension on one name and the lower-case one on the other test that curve
        // files are recognised whatever the extension's case. The two drive values make the two
        // curves differ.
        curveA = writeCurve ("A.TFUNC", 2.0);
        curveB = writeCurve ("b.tfunc", 4.0);
    }

    // Creates the folder if needed, saves the processor's current state as a patch and writes the
    // bytes to disk. It returns the file written.
    juce::File writePatch (const juce::File& folder, const juce::String& name)
    {
        juce::MemoryBlock bytes;
        EXPECT_TRUE (folder.createDirectory());
        const auto file = folder.getChildFile (name + ".kxdpreset");
        processor().savePluginPreset (bytes, file);
        EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        return file;
    }

    // Writes a drive curve with the given drive value into the outside temp folder as a
    // curve-preset file.
    juce::File writeCurve (const juce::String& name, double drive)
    {
        const auto file = outside.folder.getChildFile (name);
        const auto bytes = test_support::curvePresetBytes (test_support::driveCurve (drive));
        EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        return file;
    }

    PluginAudioProcessor& processor() { return harness.getProcessor(); }
    Service::PresetManager& patches() { return processor().getPluginPresetManager(); }
    // The editor is created on first use, so tests that never call this never build one.
    PluginProcessorEditor& editor() { return harness.createEditorIfNeeded(); }
    // This dereferences the controller without checking it, so it relies on the editor always
    // having a top-level browser controller.
    Service::PresetBrowserController& browser() { return *editor().getTopLevelBrowserController(); }
    juce::String undoName() { return processor().getUndoManager().getUndoDescription(); }

    // Replays a window's drop in order: interest, enter, drop. The hover tint must be off again
    // once the drop has been handled.
    void drop (const juce::StringArray& paths)
    {
        // Because this ASSERT sits inside a void helper, a failure returns only from the helper
        // and the calling test carries on.
        ASSERT_TRUE (editor().isInterestedInFileDrag (paths));
        editor().fileDragEnter (paths, 10, 10);
        editor().filesDropped (paths, 10, 10);
        EXPECT_FALSE (editor().isFileDragHovering());
    }

    EditorHarness harness { false };
    // Files made here stand for files from outside the preset library.
    test_support::TempFolder outside { "kxd-dropped" };
    juce::File bright, dark, curveA, curveB;
};

// Acceptance is decided by the path alone. The "b.KxdPreset" path was never written, yet the drag
// is still accepted.
TEST_F (EditorFileDrop, OnlyDragsOfPresetFilesAlone)
{
    const auto wav = outside.folder.getChildFile ("x.wav").getFullPathName();
    const struct
    {
        juce::StringArray paths;
        bool accepted;
    } cases[] = {
        { { curveA.getFullPathName(),
            dark.getParentDirectory().getChildFile ("b.KxdPreset").getFullPathName() },
          true },
        { { wav, curveA.getFullPathName() }, false },
        { {}, false },
        { { outside.folder.getChildFile (".d/tfunc").getFullPathName() }, false },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (editor().isInterestedInFileDrag (c.paths), c.accepted) << c.paths.joinIntoString (", ");
    }
    // The tint goes on and off with the drag.
    editor().fileDragEnter ({ curveA.getFullPathName() }, 1, 1);
    EXPECT_TRUE (editor().isFileDragHovering());
    editor().fileDragExit ({ curveA.getFullPathName() });
    EXPECT_FALSE (editor().isFileDragHovering());
}

TEST_F (EditorFileDrop, TwoCurveFilesAreOneStepAndAnUnreadableOneIsSkipped)
{
    // The truncated file holds the first third of a valid curve, so it has the right extension but
    // cannot be read.
    const auto truncated = outside.folder.getChildFile ("Broken.tfunc");
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (curveB.loadFileAsData (bytes));
        ASSERT_TRUE (truncated.replaceWithData (bytes.getData(), bytes.getSize() / 3));
    }
    drop ({ curveA.getFullPathName(), truncated.getFullPathName(), curveB.getFullPathName() });
    // Only the two readable curves load, and they load as a single undo step whose name carries
    // the count.
    EXPECT_EQ (undoName(), "Load 2 Transfer Functions");
}

TEST_F (EditorFileDrop, AFullPatchIsCopiedUnderTheNextFreeNumberAndLoaded)
{
    // A copy of Dark's contents is given a name that clashes in the user folder, where Bright and
    // Bright 2 already exist.
    const auto again = outside.folder.getChildFile ("Bright.kxdpreset");
    ASSERT_TRUE (dark.copyFileTo (again));
    drop ({ again.getFullPathName() });

    // "Bright" and "Bright 2" are taken, so the copy becomes "Bright 3". Eight lanes shows that
    // Dark's contents were loaded, not Bright's.
    const auto landed = patches().getUserFolder().getChildFile ("Bright 3.kxdpreset");
    EXPECT_TRUE (landed.existsAsFile());
    EXPECT_EQ (patches().getCurrentPresetFile(), landed);
    EXPECT_EQ (processor().getController().getLaneModel().numLanes.load(), 8);

    // A file already in the target folder gets a number too, and the original stays.
    drop ({ bright.getFullPathName() });
    EXPECT_TRUE (patches().getUserFolder().getChildFile ("Bright 4.kxdpreset").existsAsFile());
    EXPECT_TRUE (bright.existsAsFile());
}

TEST_F (EditorFileDrop, TheOpenBrowsersUserFolderTakesTheCopyAndLoadsIt)
{
    // The tree lists only folders that hold presets: one in a user sub-folder, one in the factory's.
    const auto low = writePatch (patches().getUserFolder().getChildFile ("Bass"), "Low");
    // Unlike the user sub-folder, the factory bank folder is created here explicitly before the
    // patch is written into it.
    ASSERT_TRUE (patches().getFactoryFolder().getChildFile ("Bank").createDirectory());
    const auto factory = writePatch (patches().getFactoryFolder().getChildFile ("Bank"), "Stock");
    const struct
    {
        juce::File listed;
        juce::File expectedFolder;
    } cases[] = {
        { low, patches().getUserFolder().getChildFile ("Bass") },
        { factory, patches().getUserFolder() },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.listed.getFullPathName());
        // Reloading the local library is what opens the browser. Each pass reopens it because the
        // pass before closed it.
        browser().reloadLocalLibrary();
        ASSERT_TRUE (browser().isOpen);
        const auto row = browser().indexOfFile (c.listed);
        ASSERT_GE (row, 0);
        // The filter is taken from the folder of the listed row, so it matches what the browser
        // itself reports for that file.
        const auto folder = browser().results[(size_t) row].folder;
        browser().setFolderFilter (0, folder);
        ASSERT_EQ (browser().query.folder, folder);

        drop ({ dark.getFullPathName() });
        const auto landed = c.expectedFolder.getChildFile ("Dark.kxdpreset");
        EXPECT_TRUE (landed.existsAsFile());
        EXPECT_EQ (patches().getCurrentPresetFile(), landed);
        ASSERT_NE (browser().getSelectedItem(), nullptr);
        // The browser selects the newly copied file, so the user sees the patch that was just
        // loaded.
        EXPECT_EQ (browser().getSelectedItem()->file, landed);
        EXPECT_EQ (processor().getController().getLaneModel().numLanes.load(), 8);
        browser().requestClose();
        // Closing and undoing returns the processor to ten lanes. The first pass's copy sits in
        // Bass, so the second pass's "Dark" copy meets no name clash in the root.
        processor().getUndoManager().undo();
    }
}

TEST_F (EditorFileDrop, WithTheLaneBrowserOpenTheDroppedPatchItselfLoads)
{
    editor().getLaneBrowserController()->reloadLocalLibrary();
    ASSERT_TRUE (editor().getLaneBrowserController()->isOpen);
    // With the lane browser open and no folder filter, the drop goes to the user folder's root and
    // the whole patch loads.
    drop ({ dark.getFullPathName() });
    const auto landed = patches().getUserFolder().getChildFile ("Dark.kxdpreset");
    EXPECT_EQ (patches().getCurrentPresetFile(), landed);
    EXPECT_EQ (processor().getController().getLaneModel().numLanes.load(), 8);
}

TEST_F (EditorFileDrop, ASparseHugeFileIsSkippedUnread)
{
    const auto huge = outside.folder.getChildFile ("Huge.kxdpreset");
    {
        juce::FileOutputStream out (huge);
        ASSERT_TRUE (out.openedOk());
        // Seeking 2 GiB (2 × 1024³ = 2147483648 bytes) before writing one byte makes a file just
        // over 2 GiB long while writing almost no data.
        ASSERT_TRUE (out.setPosition ((juce::int64) 2 * 1024 * 1024 * 1024));
        out.writeByte (1);
    }
    drop ({ huge.getFullPathName() });
    EXPECT_FALSE (patches().getUserFolder().getChildFile ("Huge.kxdpreset").exists());
    // The file is neither copied into the library nor loaded, so there is nothing to undo.
    EXPECT_FALSE (processor().getUndoManager().canUndo());
}

// A FIFO (as a device or a file on a hung network mount) named like a preset never answers a
// reader that waits for it: the drop skips it at once, and the regular file dropped with it loads.
TEST_F (EditorFileDrop, APresetNamedFifoIsSkippedWithoutWaiting)
{
    const auto curveFifo = test_support::makeFifo (outside.folder.getChildFile ("Pipe.tfunc"));
    const auto patchFifo = test_support::makeFifo (outside.folder.getChildFile ("Pipe.kxdpreset"));
    ASSERT_NE (curveFifo, juce::File()) << "no FIFO could be made here";
    ASSERT_NE (patchFifo, juce::File()) << "no FIFO could be made here";
    // The regular curve sits between the two FIFOs, so a wait on either FIFO would block the drop
    // before or after it loads.
    const juce::StringArray paths { curveFifo.getFullPathName(), curveA.getFullPathName(),
                                    patchFifo.getFullPathName() };
    ASSERT_TRUE (editor().isInterestedInFileDrag (paths));

    // Dropped as the window would, on a thread the test can give up on.
    auto& target = editor();
    // returnsWithin runs the drop under a 60-second limit and is also given a callable that
    // releases any reader of either FIFO. The paths and FIFO files are captured by value.
    EXPECT_TRUE (test_support::returnsWithin (
        std::chrono::seconds (60), [&target, paths] { target.filesDropped (paths, 10, 10); },
        [curveFifo, patchFifo]
        {
            test_support::releaseReaderOf (curveFifo);
            test_support::releaseReaderOf (patchFifo);
        }))
        << "the drop waited for a FIFO";
    // The undo history holds exactly one entry, the name shows the singular form used for a single
    // curve, and nothing was added for either FIFO.
    EXPECT_EQ (processor().getUndoManager().getUndoDescriptions(),
               juce::StringArray { "Load Transfer Function: A" })
        << "only the regular curve file loads";
    EXPECT_FALSE (patches().getUserFolder().getChildFile ("Pipe.kxdpreset").exists());
}

//==============================================================================
// The full-patch browser.

TEST_F (EditorFileDrop, TheBrowserSitsUnderTheTopStripAndClosingRestoresTheCurvePanel)
{
    auto* panel = editor().getTransferFunctionPanel();
    ASSERT_NE (panel, nullptr);
    // The lane mixer and tool row heights are recorded before the browser opens, so the test can
    // check that closing it puts both back.
    const auto mixer = panel->getLaneMixerHeight();
    const auto toolRow = panel->getToolRowHeight();

    browser().reloadLocalLibrary();
    auto* view = editor().getTopLevelBrowserPanel();
    ASSERT_NE (view, nullptr);
    EXPECT_EQ (view->getParentComponent(), &editor());
    // The panel animates when the browser opens. Bounds are compared only after it settles, with
    // pumpUntil given 30000 as its limit.
    test_support::pumpUntil ([&] { return !panel->isAnimating(); }, 30000);
    const auto bounds = editor().getBrowserOverlayBounds();
    EXPECT_EQ (bounds.getY(), 32);
    // The overlay spans the editor's full width.
    EXPECT_EQ (bounds.getWidth(), editor().getWidth());
    EXPECT_GE (bounds.getHeight(), 0);
    EXPECT_EQ (view->getBounds(), bounds);

    browser().requestClose();
    // Closing the browser removes its view from the editor, not just hides it.
    EXPECT_EQ (view->getParentComponent(), nullptr);
    test_support::pumpUntil ([&] { return !panel->isAnimating(); }, 30000);
    EXPECT_EQ (panel->getLaneMixerHeight(), mixer);
    EXPECT_EQ (panel->getToolRowHeight(), toolRow);
}

TEST_F (EditorFileDrop, ArrowKeysStopAtTheEndsAndTheBarsNextWraps)
{
    browser().reloadLocalLibrary();
    // At least Bright and Bright 2 are listed, which satisfies the check that follows.
    const auto count = (int) browser().results.size();
    ASSERT_GE (count, 2);
    browser().setSelectedIndex (count - 1);
    // Stepping forward from the last row wraps to the first row, and stepping back from the first
    // row wraps to the last.
    ASSERT_TRUE (editor().stepTopLevelBrowserSelection (1));
    EXPECT_EQ (browser().selectedIndex, 0);
    ASSERT_TRUE (editor().stepTopLevelBrowserSelection (-1));
    EXPECT_EQ (browser().selectedIndex, count - 1);

    browser().requestClose();
    // With the browser closed there is nothing to step through, and the call reports that.
    EXPECT_FALSE (editor().stepTopLevelBrowserSelection (1));
}

TEST_F (EditorFileDrop, AFailedPreviewKeepsTheArtistAndShowsTheReadersError)
{
    patches().currentArtist = "Playing Artist";
    browser().reloadLocalLibrary();
    Service::BrowserItem item;
    item.type = Service::PresetType::FullPatch;
    item.name = "Damaged";
    item.author = "Someone Else";
    // The twelve bytes are plain text, not a preset, so the reader fails on them.
    const juce::MemoryBlock damaged ("not a preset", 12);
    ASSERT_TRUE (browser().onPreviewData);
    browser().onPreviewData (damaged, item);
    // A preview that fails does not take on the item's author. It puts an error in the browser's
    // status text and adds no undo step.
    EXPECT_EQ (patches().currentArtist, "Playing Artist");
    EXPECT_FALSE (editor().getTopLevelBrowserPanel()->getStatusText().isEmpty());
    EXPECT_FALSE (processor().getUndoManager().canUndo());
}

TEST_F (EditorFileDrop, ADownloadFromARowIsLoadedAsOneStep)
{
    browser().reloadLocalLibrary();
    Service::BrowserItem item;
    item.type = Service::PresetType::FullPatch;
    item.name = "Dark";
    item.author = "Downloader";
    ASSERT_TRUE (browser().onDownloaded);
    // The downloaded file is Dark, so eight lanes shows it was loaded. The load's single undo step
    // is named for a plugin preset, and the artist is taken from the row's item.
    browser().onDownloaded (dark, item);
    EXPECT_EQ (processor().getController().getLaneModel().numLanes.load(), 8);
    EXPECT_TRUE (undoName().startsWith ("Load Plugin Preset: ")) << undoName();
    EXPECT_EQ (patches().currentArtist, "Downloader");
}
} // namespace

namespace
{
// What a user sees: the top strip tinted between drag enter and drop, and the open browser over the
// curve panel's upper sections.
TEST_F (EditorFileDrop, SnapshotsShowTheTintAndTheBrowserWhereTheyBelong)
{
    auto& view = editor();
    // Each check runs at scales 1 and 2. Pixel positions are multiplied by the scale because the
    // rendered image is that many times larger.
    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto strip = view.getTopStrip()->getBounds();
        const auto plain = test_support::renderComponent (view, scale);
        // The tinted frame is captured between drag enter and drag exit, the only time the tint is
        // shown.
        view.fileDragEnter ({ curveA.getFullPathName() }, 5, 5);
        const auto tinted = test_support::renderComponent (view, scale);
        test_support::saveImage (tinted, "editor-drag-tint-" + juce::String (scale) + "x");
        view.fileDragExit ({ curveA.getFullPathName() });

        // A pixel of the strip's background changes colour; one below the strip does not.
        const auto inStrip = juce::Point<int> (strip.getX() + 2, strip.getCentreY()) * scale;
        // This point is 40 pixels below the strip, in logical units, and must look the same with
        // or without the tint.
        const auto below = juce::Point<int> (strip.getX() + 2, strip.getBottom() + 40) * scale;
        EXPECT_NE (tinted.getPixelAt (inStrip.x, inStrip.y), plain.getPixelAt (inStrip.x, inStrip.y));
        EXPECT_EQ (tinted.getPixelAt (below.x, below.y), plain.getPixelAt (below.x, below.y));
    }

    browser().reloadLocalLibrary();
    // The overlay bounds are read only after the curve panel's open animation has finished.
    test_support::pumpUntil ([&] { return !view.getTransferFunctionPanel()->isAnimating(); }, 30000);
    const auto bounds = view.getBrowserOverlayBounds();
    ASSERT_EQ (view.getTopLevelBrowserPanel()->getBounds(), bounds);
    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto image = test_support::renderComponent (view, scale);
        test_support::saveImage (image, "editor-full-patch-browser-" + juce::String (scale) + "x");
        // The browser is also rendered on its own, giving a reference to compare with the editor's
        // composite image.
        const auto browserImage = test_support::renderComponent (*view.getTopLevelBrowserPanel(), scale);
        // The browser's own top-left pixel is what the editor shows at the browser's top-left.
        const auto corner = bounds.getTopLeft().translated (4, 4) * scale;
        EXPECT_EQ (image.getPixelAt (corner.x, corner.y),
                   browserImage.getPixelAt ((int) (4 * scale), (int) (4 * scale)));
    }
}
} // namespace
