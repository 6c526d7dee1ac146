/*
 * Tests the plugin editor's keyboard shortcuts, its undo and redo icons, and how a host state
 * restore reaches the editing tools and preset names. OpenEditor holds a harness together with its
 * processor, controller, lane mixer and editor. Each KeyCase arranges the model, sends its keys
 * through the window's peer, compares each key's consumed result, then checks the model and the
 * undo history. The restore tests set processor state before and after the editor exists, then
 * pump messages until posted updates arrive.
 */
#include "editing/CurveEditorController.h"
#include "services/presets/PresetManager.h"
#include "support/ComponentSearch.h"
#include "support/CurveStroke.h"
#include "support/DefaultTheme.h"
#include "support/Display.h"
#include "support/EditorHarness.h"
#include "support/MessagePump.h"
#include "support/TempFolder.h"
#include "ui/curve_editor/PresetTool.h"
#include "ui/curve_editor/ToolCoordinator.h"
#include "ui/curve_editor/TransferFunctionPanel.h"
#include "ui/curve_editor/WaveformVisualizer.h"
#include "ui/kit/IconButton.h"
#include "ui/presets/PresetPanel.h"

#include <gtest/gtest.h>

namespace
{
using test_support::EditorHarness;
using transfer_function_editor::EditingTool;

// Modifier flags for building juce::KeyPress values; the combined form is ctrl | shift.
constexpr auto ctrl = juce::ModifierKeys::ctrlModifier;
constexpr auto shift = juce::ModifierKeys::shiftModifier;

// The editor open on the desktop with its keys and mouse through the window's peer.
struct OpenEditor
{
    // Members are initialised in declaration order, so each reference below binds through the
    // harness, and the editor is created last, after the model it shows.
    EditorHarness harness { false };
    PluginAudioProcessor& processor = harness.getProcessor();
    transfer_function_editor::Controllers::CurveEditorController& controller = processor.getController();
    dsp_core::LaneMixer& lanes = processor.getTransferFunction().getLaneMixer();
    PluginProcessorEditor& editor = harness.createEditorIfNeeded();

    // Reads the mixer's atomic lane count, so it is current even while another thread changes
    // lanes.
    int laneCount() const { return lanes.numLanes.load(); }
    // Removals go through the controller, while additions bypass it, so only removals leave undo
    // steps.
    void keepLanes (int count)
    {
        while (laneCount() > count)
            controller.removeLane (laneCount() - 1);
        // Added straight into the model, as a restore does: ninety duplicates as undo steps take long.
        const auto renderLock = processor.lockRendering();
        // Stops at the requested count or as soon as addLane returns a negative index, so a full
        // mixer ends the loop.
        while (laneCount() < count && lanes.addLane() >= 0)
        {
        }
        // Tells listeners the lanes changed, since direct additions send no notice of their own.
        lanes.notifyStructureChanged();
    }
    // One step in the history, then undone, so that there is something to redo.
    void undoneLaneRemoval()
    {
        // Leaves the count where it started, for example 10 to 9 and back to 10, with the removal
        // waiting to be redone.
        controller.removeLane (laneCount() - 1);
        processor.getUndoManager().undo();
    }
};

struct KeyCase
{
    const char* name;
    std::function<void (OpenEditor&)> arrange;
    std::vector<juce::KeyPress> keys; // as X11 delivers them: Ctrl+Z as 'z', Ctrl+Shift+Z as 'Z'
    // What every key in keys must return from the peer's key handler; false means the shortcut's
    // guard refused it.
    bool consumed;
    std::function<void (OpenEditor&)> check;
};

// Builds a new list on each call, so a case's lambdas share no state with an earlier run.
std::vector<KeyCase> keyCases()
{
    const juce::KeyPress deleteKey (juce::KeyPress::deleteKey);
    // Shared check for both redo keys: the removal is back in force, on top of the history, and
    // nothing is left to redo.
    const auto redone = [] (OpenEditor& e)
    {
        EXPECT_EQ (e.laneCount(), 9);
        EXPECT_EQ (e.controller.getUndoDescription(), "Remove Lane");
        EXPECT_FALSE (e.controller.canRedo());
    };
    return {
        { "Ctrl+Z with an empty history",
          [] (OpenEditor&) {},
          { juce::KeyPress ('z', ctrl, 0) },
          false,
          [] (OpenEditor& e) { EXPECT_EQ (e.laneCount(), 10); } },
        { "Ctrl+Shift+Z redoes",
          [] (OpenEditor& e) { e.undoneLaneRemoval(); },
          { juce::KeyPress ('Z', ctrl | shift, 0) },
          true,
          redone },
        { "Ctrl+Y redoes",
          [] (OpenEditor& e) { e.undoneLaneRemoval(); },
          { juce::KeyPress ('y', ctrl, 0) },
          true,
          redone },
        { "Ctrl+Shift+Z with nothing to redo",
          [] (OpenEditor&) {},
          { juce::KeyPress ('Z', ctrl | shift, 0) },
          false,
          [] (OpenEditor& e) { EXPECT_FALSE (e.controller.canUndo()); } },
        { "Ctrl+G twice",
          [] (OpenEditor&) {},
          { juce::KeyPress ('g', ctrl, 0), juce::KeyPress ('g', ctrl, 0) },
          true,
          [] (OpenEditor& e)
          {
              // The two presses end with snapping off, with Disable as the top step, and one undo
              // turns it back on with Enable on top, so the presses switched snapping on and then
              // off.
              EXPECT_FALSE (e.controller.getGridSettings().snapToGrid);
              EXPECT_EQ (e.controller.getUndoDescription(), "Disable Grid Snap");
              e.controller.undo();
              EXPECT_TRUE (e.controller.getGridSettings().snapToGrid);
              EXPECT_EQ (e.controller.getUndoDescription(), "Enable Grid Snap");
          } },
        { "Delete with one lane",
          [] (OpenEditor& e) { e.keepLanes (1); },
          { deleteKey },
          false,
          [] (OpenEditor& e) { EXPECT_EQ (e.laneCount(), 1); } },
        { "Delete with no lane selected removes the last",
          [] (OpenEditor& e) { e.controller.setSelectedLane (-1); },
          { deleteKey },
          true,
          [] (OpenEditor& e)
          {
              ASSERT_EQ (e.laneCount(), 9);
              // Nine lanes remain, so the one removed was the last, not a selected one.
              EXPECT_EQ (e.lanes.lanes[8].harmonicNumber, 17); // H19 went
              EXPECT_EQ (e.controller.getUndoDescription(), "Remove Lane");
          } },
        { "= duplicates the selected lane",
          [] (OpenEditor& e)
          {
              e.keepLanes (3);
              e.controller.setSelectedLane (1);
          },
          { juce::KeyPress ('=', 0, '=') },
          true,
          [] (OpenEditor& e)
          {
              // Duplicating lane 1 of 3 inserts its copy at index 2, which shifts the former lane
              // 2 to index 3.
              ASSERT_EQ (e.laneCount(), 4);
              EXPECT_EQ (e.lanes.lanes[2].harmonicNumber, e.lanes.lanes[1].harmonicNumber);
              EXPECT_EQ (e.lanes.lanes[3].harmonicNumber, 5);
              EXPECT_EQ (e.controller.getUndoDescription(), "Duplicate Lane");
          } },
        { "+ at 100 lanes",
          [] (OpenEditor& e) { e.keepLanes (100); },
          { juce::KeyPress ('+', shift, '+') },
          false,
          [] (OpenEditor& e) { EXPECT_EQ (e.laneCount(), 100); } },
        { "Shift+Backspace",
          [] (OpenEditor&) {},
          { juce::KeyPress (juce::KeyPress::backspaceKey, shift, 0) },
          false,
          [] (OpenEditor& e) { EXPECT_EQ (e.laneCount(), 10); } },
        { "Ctrl+N initialises the preset",
          [] (OpenEditor& e) { e.keepLanes (4); },
          { juce::KeyPress ('n', ctrl, 0) },
          true,
          [] (OpenEditor& e)
          {
              EXPECT_EQ (e.laneCount(), 10);
              EXPECT_EQ (e.controller.getUndoDescription(), "Initialize Preset");
          } },
    };
}

// Default-theme fixture with no members of its own.
class EditorShortcuts : public test_support::DefaultThemeTest
{
};

// Each case gets a fresh OpenEditor, so lanes and history start the same for every case, for
// example 10 lanes and no undo steps.
TEST_F (EditorShortcuts, EachKeyIsTakenOnlyWhenItsGuardHolds)
{
    // The key cases need a display, since keys go through the window's peer, which a headless run
    // does not have.
    KXD_SKIP_WITHOUT_DISPLAY();
    for (const auto& c : keyCases())
    {
        SCOPED_TRACE (c.name);
        OpenEditor e;
        auto* events = e.harness.getEvents();
        ASSERT_NE (events, nullptr);
        c.arrange (e);
        for (const auto& key : c.keys)
            EXPECT_EQ (events->key (key), c.consumed);
        c.check (e);
    }
}

//==============================================================================
TEST_F (EditorShortcuts, UndoAndRedoIconsFollowTheHistoryAndUndoByClick)
{
    KXD_SKIP_WITHOUT_DISPLAY();
    EditorHarness harness (false);
    auto& processor = harness.getProcessor();
    auto& editor = test_support::openForPainting (harness);
    auto* events = harness.getEvents();
    ASSERT_NE (events, nullptr);
    auto& undo = *editor.getUndoButton();
    auto& redo = *editor.getRedoButton();
    // An icon counts as showing a state only when its enabled flag and its tooltip both match.
    const auto shows = [] (ui_core::IconButton& icon, bool enabled, const juce::String& tooltip)
    { return icon.isEnabled() == enabled && icon.getTooltip() == tooltip; };

    EXPECT_TRUE (shows (undo, false, "Undo"));
    EXPECT_TRUE (shows (redo, false, "Redo"));

    test_support::paintStrokeAcrossTheCurve (*events, editor);
    // The icons may update after a message round, so the check waits instead of reading once.
    EXPECT_TRUE (test_support::pumpUntil ([&] { return shows (undo, true, "Undo: Paint Stroke"); }));
    EXPECT_TRUE (shows (redo, false, "Redo"));

    const auto click = [&] (juce::Component& icon)
    {
        // Peer events take editor coordinates, so the icon's bounds are mapped into the editor
        // before the press and release.
        const auto centre = editor.getLocalArea (&icon, icon.getLocalBounds()).getCentre().toFloat();
        events->press (centre);
        events->release (centre);
    };
    click (undo);
    // The undo itself takes effect during the click, while the icons can follow later.
    EXPECT_FALSE (processor.getController().canUndo());
    EXPECT_TRUE (test_support::pumpUntil ([&] { return shows (redo, true, "Redo: Paint Stroke"); }));
    EXPECT_TRUE (shows (undo, false, "Undo"));

    click (redo);
    EXPECT_TRUE (test_support::pumpUntil ([&] { return shows (undo, true, "Undo: Paint Stroke"); }));
    EXPECT_TRUE (shows (redo, false, "Redo"));
}

//==============================================================================
TEST_F (EditorShortcuts, AHostStateRestoreSwitchesTheToolAndShowsTheRestoredPresetNames)
{
    // No display check here, since this test sends no input through the peer.
    EditorHarness harness (false);
    auto& processor = harness.getProcessor();
    auto& controller = processor.getController();
    auto& patches = processor.getPluginPresetManager();

    // The state a host stored: the preset tool active on a lane, a full patch and a curve preset current.
    juce::MemoryBlock patchBytes;
    const auto patch = patches.getUserFolder().getChildFile ("Warm Drive.kxdpreset");
    // The saved bytes are written to a real file so the restore can resolve the stored patch path
    // to a name.
    processor.savePluginPreset (patchBytes, patch);
    ASSERT_TRUE (patch.replaceWithData (patchBytes.getData(), patchBytes.getSize()));
    processor.setLastSelectedLane (0);
    controller.setSelectedLane (0);
    processor.setEditingMode ((int) EditingTool::Preset);
    processor.setPluginPresetPath (patch.getFullPathName());
    controller.setCurrentPresetPath ("/curves/Glass.tfunc");
    juce::MemoryBlock stored;
    // Captures the host's view of the state while the preset tool and both preset paths are set.
    processor.getStateInformation (stored);

    // Resets tool and paths before the editor exists, so it opens in the Harmonic tool with the
    // Init name and the restore has something to change.
    processor.setEditingMode ((int) EditingTool::Harmonic);
    processor.setPluginPresetPath ({});
    controller.setCurrentPresetPath ({});
    auto& editor = harness.createEditorIfNeeded();
    auto* coordinator = editor.getTransferFunctionPanel()->getToolCoordinator();
    ASSERT_EQ (coordinator->getActiveTool(), EditingTool::Harmonic);
    auto* presetButton = test_support::findDescendant<ui_core::IconButton> (
        *editor.getTransferFunctionPanel(), "presetEditor");
    ASSERT_NE (presetButton, nullptr);
    EXPECT_FALSE (presetButton->getToggleState());
    EXPECT_EQ (editor.getPresetPanel()->presetMenu.getNameButton().getText(), "Init");

    // Restoring the captured bytes should bring back the preset tool, the patch name from its file
    // stem and the curve name from its path.
    processor.setStateInformation (stored.getData(), (int) stored.getSize());
    // The lanes' half of a restore and the editor's callback may arrive as posted calls.
    ASSERT_TRUE (
        test_support::pumpUntil ([&] { return coordinator->getActiveTool() == EditingTool::Preset; }));
    EXPECT_TRUE (presetButton->getToggleState());
    EXPECT_EQ (editor.getPresetPanel()->presetMenu.getNameButton().getText(), "Warm Drive");
    ASSERT_NE (coordinator->getPresetTool(), nullptr);
    EXPECT_EQ (coordinator->getPresetTool()->getPresetName(), "Glass");
}

// The preset tool's name for the curve preset path a restore brings, whatever system wrote it.
TEST_F (EditorShortcuts, ThePresetToolNamesTheCurvePresetFromItsLastPathComponent)
{
    // The folder exists on disk, so the last case names a real directory, not a file.
    const test_support::TempFolder folder ("kxd-preset-folder");
    struct NameCase
    {
        juce::String path, name;
    };
    // Covers a Unix path, a Windows path with backslashes, a dot inside a folder name but not in
    // the file name, and a directory.
    const std::vector<NameCase> cases {
        { "/a/b/Warm.tfunc", "Warm" },
        { "C:\\a\\Warm.tfunc", "Warm" },
        { "/a/b.c/noext", "noext" },
        { folder.folder.getFullPathName(), "" },
    };

    EditorHarness harness (false);
    auto& processor = harness.getProcessor();
    processor.setLastSelectedLane (0);
    processor.setEditingMode ((int) EditingTool::Preset);
    auto& editor = harness.createEditorIfNeeded();
    auto* tool = editor.getTransferFunctionPanel()->getToolCoordinator()->getPresetTool();
    ASSERT_NE (tool, nullptr);
    for (const auto& c : cases)
    {
        // Each case starts from a known wrong name, so a restore that changed nothing cannot pass.
        tool->setPresetName ("stale");
        processor.getController().setCurrentPresetPath (c.path);
        // The restore notice is what makes the tool read the controller's current path.
        processor.notifyStateRestored();
        EXPECT_EQ (tool->getPresetName(), c.name) << c.path;
    }
    // The last case leaves an empty name, and the button then shows the tool's no-preset text, not
    // an empty label.
    EXPECT_EQ (tool->getNameButton().getText(), transfer_function_editor::PresetTool::noPresetText);
}
} // namespace
