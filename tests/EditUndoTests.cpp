/*
 * Checks that the curve editor controller turns gestures and one-shot changes into named steps on
 * a JUCE undo manager, and which change events it announces. The fixture declares a lane mixer, an
 * undo manager, a controller bound to both and a recorder of the controller's events in that
 * order, so each member exists before the next one takes it. A gesture runs beginEdit, edits
 * through the paint handler or the mixer, then ends with commitEdit or cancelEdit; a one-shot
 * change wraps a lambda in applyChangeWithUndo. The tests compare lane tables, content types, grid
 * settings, undo descriptions and the recorded event names before and after undo and redo.
 */
#include "dsp/LaneMixer.h"
#include "editing/CurveEditorController.h"
#include "support/ControllerEventRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace transfer_function_editor;
using Controllers::CurveEditorController;
using dsp_core::LaneMixer;
using test_support::ControllerEventRecorder;

namespace
{
class EditUndoTest : public ::testing::Test
{
protected:
    std::vector<double> laneTable (int lane) const
    {
        // Copies the lane's table, so a value taken before an edit keeps the old samples to
        // compare with afterwards.
        return std::vector<double> (mixer.lanes[(size_t) lane].table);
    }

    // What the paint tool does for one stroke: a gesture around the handler's steps, the lane
    // becoming a drawn lane.
    void paintStroke (std::initializer_list<std::pair<double, double>> points)
    {
        controller.beginEdit();
        auto& handler = controller.getPaintHandler();
        handler.beginStroke();
        bool continuing = false;
        for (const auto& [x, y] : points)
        {
            handler.applyStrokePoint (x, y, continuing);
            // Only the first point goes in with continuing false; every later point joins the
            // stroke already begun.
            continuing = true;
        }
        handler.setStrokeActive (false);
        // The content type is set before commitEdit so that the same step records it; undo then
        // brings back Harmonic, as the test expects.
        mixer.lanes[(size_t) controller.selectedLaneIndex()].contentType = LaneMixer::ContentType::Drawn;
        mixer.notifyStructureChanged();
        controller.commitEdit ("Paint Stroke");
    }

    LaneMixer mixer;
    juce::UndoManager undoManager;
    CurveEditorController controller { mixer, &undoManager };
    ControllerEventRecorder recorder { controller };
};
} // namespace

TEST_F (EditUndoTest, EveryEditIsOneNamedStepOnlyWhenTheStateChanged)
{
    // A gesture that changes nothing records and announces nothing.
    controller.beginEdit();
    EXPECT_TRUE (controller.isEditInProgress());
    controller.commitEdit ("Paint Stroke");
    EXPECT_FALSE (controller.isEditInProgress());
    EXPECT_FALSE (controller.canUndo());
    EXPECT_TRUE (recorder.events.empty());

    // One stroke is one step; recording it does not re-apply it.
    const auto tableBefore = laneTable (1);
    const auto structureBefore = mixer.structureVersion.load();
    paintStroke ({ { 0.25, 0.9 }, { 0.3, 0.8 }, { 0.35, 0.7 } });
    const auto painted = laneTable (1);
    ASSERT_NE (painted, tableBefore);
    EXPECT_EQ (mixer.structureVersion.load(), structureBefore + 4); // three steps, one content-type change
    EXPECT_TRUE (controller.canUndo());
    EXPECT_EQ (controller.getUndoDescription(), "Paint Stroke");
    EXPECT_EQ (recorder.events, (std::vector<std::string> { "UndoState" }));

    tfe::events::UndoStateChanged lastUndoState;
    // Each announcement is copied into lastUndoState, so the checks after undo and redo read the
    // most recent one.
    auto token = controller.undoStateChanged.subscribe ([&] (const auto& e) { lastUndoState = e; });

    controller.undo();
    EXPECT_EQ (laneTable (1), tableBefore);
    EXPECT_EQ (mixer.lanes[1].contentType, LaneMixer::ContentType::Harmonic);
    EXPECT_FALSE (lastUndoState.canUndo);
    EXPECT_TRUE (lastUndoState.canRedo);
    EXPECT_EQ (lastUndoState.redoDescription, "Paint Stroke");

    controller.redo();
    EXPECT_EQ (laneTable (1), painted);
    EXPECT_EQ (mixer.lanes[1].contentType, LaneMixer::ContentType::Drawn);
    EXPECT_TRUE (lastUndoState.canUndo);
    EXPECT_EQ (lastUndoState.undoDescription, "Paint Stroke");

    // Two one-shot changes are two steps, each undone on its own, with their settings.
    controller.applyChangeWithUndo ("Enable Grid Snap",
                                    [&] { controller.getGridSettings().snapToGrid = true; });
    controller.applyChangeWithUndo ("Grid Size", [&] { controller.getGridSettings().gridSize = 0.0625; });
    // Descriptions are listed newest first: the two grid changes sit above the stroke as separate
    // steps.
    EXPECT_EQ (undoManager.getUndoDescriptions(),
               juce::StringArray ({ "Grid Size", "Enable Grid Snap", "Paint Stroke" }));

    controller.undo();
    // Undoing Grid Size puts back the size it replaced, 0.25, and leaves the older snap step in
    // force.
    EXPECT_EQ (controller.getGridSettings().gridSize, 0.25);
    EXPECT_TRUE (controller.getGridSettings().snapToGrid);
    controller.undo();
    EXPECT_FALSE (controller.getGridSettings().snapToGrid);
    // The second undo takes back only the snap step; the stroke stays painted.
    EXPECT_EQ (laneTable (1), painted);
}

TEST_F (EditUndoTest, OneShotChangeAnnouncesOnlyWhatDiffers)
{
    controller.applyChangeWithUndo ("Amplitude and grid",
                                    [&]
                                    {
                                        mixer.setLaneAmplitude (2, 0.5);
                                        controller.getGridSettings().gridSize = 0.125;
                                    });
    // The amplitude change is announced as Harmonics and the grid size as Settings, once each,
    // before the undo state.
    EXPECT_EQ (recorder.events, (std::vector<std::string> { "Harmonics", "Settings", "UndoState" }));

    recorder.events.clear();
    controller.applyChangeWithUndo ("Path", [&] { controller.setCurrentPresetPath ("c.tfunc"); });
    // Only the preset path differs here, so neither Harmonics nor Settings is announced.
    EXPECT_EQ (recorder.events, (std::vector<std::string> { "PresetPath", "UndoState" }));
}

TEST_F (EditUndoTest, CancelRestoresWhatTheGestureBeganWith)
{
    const auto tableBefore = laneTable (1);
    controller.beginEdit();
    controller.getPaintHandler().beginStroke();
    controller.getPaintHandler().applyStrokePoint (0.5, 1.0, false);
    mixer.setLaneAmplitude (1, 0.75);
    ASSERT_NE (laneTable (1), tableBefore);

    recorder.events.clear();
    controller.cancelEdit();

    EXPECT_FALSE (controller.isEditInProgress());
    EXPECT_EQ (laneTable (1), tableBefore);
    // Amplitude 0.0 is the value lane 1 had when the gesture began; both the stroke and the
    // amplitude go back.
    EXPECT_EQ (mixer.lanes[1].amplitude.load(), 0.0);
    EXPECT_FALSE (controller.canUndo());
    // The events of a restore, and no undo-state change.
    ASSERT_GE (recorder.events.size(), 4u);
    EXPECT_EQ (recorder.events[0], "Harmonics");
    // A cancel restores without adding a step, so the undo state is never announced.
    EXPECT_EQ (std::count (recorder.events.begin(), recorder.events.end(), "UndoState"), 0);
}

TEST_F (EditUndoTest, UndoManagerLimitsAreSetAtConstruction)
{
    // 50 units and at least 50 transactions: of 60 one-unit steps the newest 50 stay.
    for (int i = 0; i < 60; ++i)
        controller.applyChangeWithUndo ("Step " + juce::String (i),
                                        [&] { mixer.setLaneAmplitude (0, 0.01 * (i + 1)); });
    const auto kept = undoManager.getUndoDescriptions();
    EXPECT_EQ (kept.size(), 50);
    // Sixty steps under a 50-step limit leave Step 10 to Step 59, and the newest, Step 59, is
    // listed first.
    EXPECT_EQ (kept[0], "Step 59");
}
