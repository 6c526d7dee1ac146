/*
 * Controller-level tests of spline operations in CurveEditorController over a LaneMixer and a juce
 * UndoManager: odd-symmetry toggling, fitting and storing anchors, entering and leaving the spline
 * tool, morph gestures and their removal, symmetry detection and grid-snap announcements. The
 * fixture attaches a FakeToolCoordinator only when a test asks, registers a counting symmetry
 * listener in SetUp and removes it in TearDown, and records controller events. Lane tables are
 * compared bit for bit with dsp_core sampling of the expected anchors. Undo history is checked
 * through the UndoManager's step descriptions.
 */
#include "dsp/CurveTable.h"
#include "dsp/LaneMixer.h"
#include "dsp/MorphGesture.h"
#include "dsp/SplineEvaluation.h"
#include "dsp/SplineTangents.h"
#include "editing/CurveEditorController.h"
#include "editing/EditingTool.h"
#include "support/ControllerEventRecorder.h"
#include "support/FakeToolCoordinator.h"
#include "support/SampledCurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace transfer_function_editor;
using Controllers::CurveEditorController;
using dsp_core::LaneMixer;
using dsp_core::SplineAnchorPoint;
using test_support::ControllerEventRecorder;
using test_support::FakeToolCoordinator;
using test_support::sampledCurve;
using Events = std::vector<std::string>;

namespace
{
// Table length shared with the dsp core, used for expected tables.
constexpr int N = dsp_core::kCurveTableSize;

SplineAnchorPoint anchorAt (double x, double y)
{
    SplineAnchorPoint anchor;
    anchor.x = x;
    anchor.y = y;
    return anchor;
}

// An anchor resting at home (x, y) whose recorded gesture moves it by (dx, dy) at morph 1.
SplineAnchorPoint gestureAnchor (double x, double y, double dx, double dy)
{
    auto anchor = anchorAt (x, y);
    anchor.homeX = x;
    anchor.homeY = y;
    anchor.morphGesture = { { 0.0, 0.0 }, { dx, dy } };
    return anchor;
}

// Counts symmetrySettingsChanged calls so tests can check that a change is announced exactly once,
// or not at all.
struct CountingListener : CurveEditorController::SymmetrySettingsListener
{
    void symmetrySettingsChanged() override { ++calls; }
    int calls = 0;
};

class SplineOperationTest : public ::testing::Test
{
protected:
    void SetUp() override { controller.addSymmetrySettingsListener (&listener); }
    void TearDown() override { controller.removeSymmetrySettingsListener (&listener); }

    void useCoordinatorAt (EditingTool tool)
    {
        // The active tool is set before the coordinator is attached.
        coordinator.activeToolIndex = (int) tool;
        controller.setToolCoordinator (&coordinator);
    }

    // Makes the lane a drawn lane holding the curve, outside the undo history.
    void drawLane (int lane, const std::vector<double>& curve)
    {
        // Writes the lane directly through the mixer, so no undo step is recorded; the symmetry
        // flag is cleared so each test starts from an unmirrored lane.
        mixer.lanes[(size_t) lane].contentType = LaneMixer::ContentType::Drawn;
        mixer.lanes[(size_t) lane].oddSymmetryEnabled = false;
        mixer.setLaneCurve (lane, curve);
    }

    std::vector<double> table (int lane) const
    {
        // Returns a copy of the lane table, so later edits cannot change a saved result.
        return std::vector<double> (mixer.lanes[(size_t) lane].table);
    }
    // Number of undo steps recorded so far.
    int steps() const { return undoManager.getUndoDescriptions().size(); }

    LaneMixer mixer;
    juce::UndoManager undoManager;
    FakeToolCoordinator coordinator;
    // Members are built in declaration order, so the mixer and undo manager exist before the
    // controller takes them, and the controller before the recorder.
    CurveEditorController controller { mixer, &undoManager };
    ControllerEventRecorder recorder { controller };
    CountingListener listener;
};
} // namespace

TEST_F (SplineOperationTest, OddSymmetryOnUnderPaintMirrorsTheLeftHalfInOneStep)
{
    useCoordinatorAt (EditingTool::Paint);
    const auto lopsided = sampledCurve ([] (double x) { return x < 0 ? 0.5 * x : 0.9 * x * x + 0.1; });
    drawLane (1, lopsided);
    const auto version = mixer.structureVersion.load();

    // Under the paint tool, enabling symmetry rewrites the table: the left half is kept and the
    // right half becomes its negated mirror.
    controller.setOddSymmetry (true);

    const auto mirrored = table (1);
    for (int j = 0; j < N / 2; ++j)
        ASSERT_EQ (mirrored[(size_t) j], lopsided[(size_t) j]) << j;
    for (int j = 0; j < N / 2 - 1; ++j)
        ASSERT_EQ (mirrored[(size_t) (N - 1 - j)], -lopsided[(size_t) j]) << j;
    EXPECT_EQ (mirrored[8192], 0.0);
    EXPECT_TRUE (controller.isOddSymmetryEnabled());
    // The rewrite bumps structureVersion, is announced once and records one step.
    EXPECT_GT (mixer.structureVersion.load(), version);
    EXPECT_EQ (listener.calls, 1);
    EXPECT_EQ (undoManager.getUndoDescriptions(), juce::StringArray ("Enable Odd Symmetry"));

    controller.undo();
    EXPECT_EQ (table (1), lopsided);
    EXPECT_FALSE (controller.isOddSymmetryEnabled());

    // Switching to the value the lane already has does nothing.
    listener.calls = 0;
    // Already off after the undo, so no step is recorded and the redo step survives.
    controller.setOddSymmetry (false);
    EXPECT_EQ (listener.calls, 0);
    EXPECT_TRUE (controller.canRedo()); // a new step would have dropped the redo
}

TEST_F (SplineOperationTest, OddSymmetryUnderSplineOnlySetsTheFlag)
{
    useCoordinatorAt (EditingTool::Spline);
    const auto lopsided = sampledCurve ([] (double x) { return x < 0 ? 0.5 * x : 0.9 * x * x + 0.1; });
    drawLane (1, lopsided);

    // Under the spline tool the table stays unchanged and only the flag is set, though each switch
    // still records a step and notifies.
    controller.setOddSymmetry (true);
    EXPECT_EQ (table (1), lopsided);
    EXPECT_TRUE (mixer.lanes[1].oddSymmetryEnabled);
    EXPECT_EQ (controller.getUndoDescription(), "Enable Odd Symmetry");

    controller.setOddSymmetry (false);
    EXPECT_EQ (controller.getUndoDescription(), "Disable Odd Symmetry");
    EXPECT_EQ (listener.calls, 2);
}

TEST_F (SplineOperationTest, FittingAnOddLaneGivesMirroredPairsAndTheCentre)
{
    // No coordinator: converting fits at once.
    drawLane (1, sampledCurve ([] (double x)
                               { return std::tanh (3.0 * x) / std::tanh (3.0) + 0.2 * std::sin (5.0 * x); }));
    mixer.lanes[1].oddSymmetryEnabled = true;
    tfe::events::SplineChanged announced;
    auto token = controller.subscribeToSplineChanged ([&] (const auto& e) { announced = e; });

    controller.convertSelectedLaneToSpline ({});

    const auto& anchors = mixer.lanes[1].anchors;
    // Besides the two ends, the odd fit must contain at least one more anchor.
    ASSERT_GE (anchors.size(), 3u);
    EXPECT_EQ (mixer.lanes[1].contentType, LaneMixer::ContentType::Spline);
    EXPECT_TRUE (
        std::is_sorted (anchors.begin(), anchors.end(), [] (auto& a, auto& b) { return a.x < b.x; }));
    // Exactly one centre anchor, with y exactly 0; every other anchor needs an exact mirror with
    // negated y.
    const auto centre = std::count_if (anchors.begin(), anchors.end(), [] (auto& a) { return a.x == 0.0; });
    EXPECT_EQ (centre, 1);
    for (const auto& anchor : anchors)
    {
        if (anchor.x == 0.0)
        {
            EXPECT_EQ (anchor.y, 0.0);
            continue;
        }
        const bool partnered =
            std::any_of (anchors.begin(), anchors.end(),
                         [&] (const auto& other) { return other.x == -anchor.x && other.y == -anchor.y; });
        EXPECT_TRUE (partnered) << "anchor at " << anchor.x;
    }
    EXPECT_EQ (anchors.front().x, -1.0);
    EXPECT_EQ (anchors.back().x, 1.0);

    // The table is the spline through the stored anchors, and the event carries them.
    std::vector<double> expected ((size_t) N);
    dsp_core::sampleSplineTable (anchors, expected);
    EXPECT_EQ (table (1), expected);
    EXPECT_TRUE (announced.splineToolActive);
    EXPECT_EQ (announced.anchors, anchors);
}

TEST_F (SplineOperationTest, StoringAnchorsRecomputesTangentsAndRendersTheLane)
{
    // Lane 2 was not drawn, so the check below shows that storing anchors leaves its content type
    // as it was.
    controller.setSelectedLane (2);
    useCoordinatorAt (EditingTool::Spline);
    auto bent = anchorAt (0.0, 0.4);
    bent.hasCustomTangent = true;
    bent.tangent = 7.5;
    const std::vector<SplineAnchorPoint> anchors { anchorAt (-1.0, -1.0), bent, anchorAt (1.0, 1.0) };
    tfe::events::SplineChanged announced;
    auto token = controller.subscribeToSplineChanged ([&] (const auto& e) { announced = e; });

    controller.setSplineAnchors (anchors, {});

    auto expectedAnchors = anchors;
    dsp_core::computeSplineTangents (expectedAnchors, {});
    // The stored anchors carry recomputed tangents, so the custom 7.5 must be gone.
    EXPECT_NE (expectedAnchors[1].tangent, 7.5); // a recomputation overwrites custom tangents
    EXPECT_EQ (mixer.lanes[2].anchors, expectedAnchors);
    std::vector<double> expected ((size_t) N);
    dsp_core::sampleSplineTable (expectedAnchors, expected);
    EXPECT_EQ (table (2), expected);
    EXPECT_EQ (mixer.lanes[2].contentType, LaneMixer::ContentType::Harmonic); // not changed here
    EXPECT_TRUE (announced.splineToolActive);
    EXPECT_EQ (announced.anchors, expectedAnchors);

    // Leaving the tool keeps the lane a spline lane.
    controller.exitSplineTool();
    EXPECT_EQ (mixer.lanes[2].contentType, LaneMixer::ContentType::Spline);
    EXPECT_FALSE (announced.splineToolActive);
    EXPECT_TRUE (announced.anchors.empty());
    // Storing anchors and leaving the tool record no undo step of their own.
    EXPECT_EQ (steps(), 0); // the spline tool wraps these in its own gestures
}

TEST_F (SplineOperationTest, EnteringTheSplineToolSwitchesUnderTheGuardAndConvertsInOneStep)
{
    useCoordinatorAt (EditingTool::Paint);
    drawLane (1, sampledCurve ([] (double x) { return 0.5 * x; }));

    controller.enterSplineTool ("Enter Spline Mode");
    // The tool switch goes through the coordinator once, and its guard flag is clear again
    // afterwards.
    EXPECT_EQ (coordinator.calls, (std::vector<std::string> { "setActiveTool 2" }));
    EXPECT_FALSE (coordinator.toolSwitchInProgress);
    EXPECT_EQ (mixer.lanes[1].contentType, LaneMixer::ContentType::Spline);
    // The lane becomes a spline lane with no anchors yet.
    EXPECT_TRUE (mixer.lanes[1].anchors.empty()); // the spline tool fits when it activates
    EXPECT_EQ (undoManager.getUndoDescriptions(), juce::StringArray ("Enter Spline Mode"));

    // Entering again while the tool is active records nothing.
    controller.enterSplineTool ("Enter Spline Mode"); // already there
    EXPECT_EQ (steps(), 1);

    // One undo restores both the drawn content type and the paint tool.
    controller.undo();
    EXPECT_EQ (mixer.lanes[1].contentType, LaneMixer::ContentType::Drawn);
    EXPECT_EQ (coordinator.activeToolIndex, (int) EditingTool::Paint);
}

TEST_F (SplineOperationTest, MorphMovesOnlySplineLanesWithGesturesAndClearingSendsThemHome)
{
    auto& moving = mixer.lanes[1];
    moving.contentType = LaneMixer::ContentType::Spline;
    moving.anchors = { anchorAt (-1.0, -1.0), gestureAnchor (-0.2, -0.3, 0.1, 0.5), anchorAt (1.0, 1.0) };
    mixer.lanes[3].contentType = LaneMixer::ContentType::Spline;
    mixer.lanes[3].anchors = { anchorAt (-1.0, -1.0), anchorAt (1.0, 1.0) };
    // A one-point gesture does not move its anchor, so lane 3 must keep its table.
    mixer.lanes[3].anchors[1].morphGesture = { { 0.0, 0.1 } }; // one point: not a moving gesture
    const auto still = table (3);
    const auto stillAnchors = mixer.lanes[3].anchors;

    std::vector<SplineAnchorPoint> expectedAnchors;
    std::vector<double> expected;
    // Reference result for morph 1 from the dsp core, to compare against the controller.
    ASSERT_TRUE (dsp_core::renderSplineAtMorph (moving.anchors, 1.0, expectedAnchors, expected));
    tfe::events::SplineChanged announced;
    auto token = controller.subscribeToSplineChanged ([&] (const auto& e) { announced = e; });

    // The position is clamped to 1, putting the gesture anchor at -0.2 + 0.1 = -0.1.
    controller.applyMorphPosition (1.7); // applied as 1
    EXPECT_EQ (controller.getMorphPosition(), 1.0);
    EXPECT_EQ (moving.anchors, expectedAnchors);
    EXPECT_NEAR (moving.anchors[1].x, -0.1, 1e-12);
    EXPECT_EQ (table (1), expected);
    EXPECT_EQ (table (3), still);
    EXPECT_EQ (announced.anchors, expectedAnchors); // lane 1 is the selected lane

    // Clearing every moving gesture: the anchor goes home in one step, and the table follows it.
    controller.clearAllMorphGesturesAllLanes();
    EXPECT_EQ (controller.getUndoDescription(), "Clear All Morph Gestures");
    EXPECT_EQ (moving.anchors[1].x, -0.2);
    EXPECT_EQ (moving.anchors[1].y, -0.3);
    EXPECT_TRUE (moving.anchors[1].morphGesture.empty());
    // Only moving gestures are cleared; lane 3 keeps its one-point gesture.
    EXPECT_EQ (mixer.lanes[3].anchors, stillAnchors); // its one-point gesture stays
    std::vector<double> home ((size_t) N);
    auto homeAnchors = moving.anchors;
    dsp_core::computeSplineTangents (homeAnchors, {});
    dsp_core::sampleSplineTable (homeAnchors, home);
    EXPECT_EQ (table (1), home);

    // The next morph no longer moves it.
    controller.applyMorphPosition (0.5);
    EXPECT_EQ (table (1), home);

    // Undo restores the gesture and the moved position from before the clear.
    controller.undo();
    EXPECT_NEAR (moving.anchors[1].x, -0.1, 1e-12);
    EXPECT_EQ (table (1), expected);
}

TEST_F (SplineOperationTest, ClearingOneGestureChecksItsIndices)
{
    auto& lane = mixer.lanes[2];
    lane.contentType = LaneMixer::ContentType::Spline;
    lane.anchors = { anchorAt (-1.0, -1.0), gestureAnchor (0.0, 0.0, 0.2, 0.2), anchorAt (1.0, 1.0) };
    controller.applyMorphPosition (1.0);
    const auto moved = lane.anchors;

    // Anchor 3 is past the last index 2; -1 and lanes 10 and -1 are out of range; none of them
    // changes anything or records a step.
    for (const auto& [laneIndex, anchor] :
         std::vector<std::pair<int, int>> { { 2, 3 }, { 2, -1 }, { 10, 1 }, { -1, 0 } })
        controller.clearMorphGesture (laneIndex, anchor);
    EXPECT_EQ (lane.anchors, moved);
    EXPECT_EQ (steps(), 0);

    // A valid pair sends the anchor back to its home x of 0 and records one step.
    controller.clearMorphGesture (2, 1);
    EXPECT_EQ (lane.anchors[1].x, 0.0);
    EXPECT_TRUE (lane.anchors[1].morphGesture.empty());
    EXPECT_EQ (controller.getUndoDescription(), "Remove Morph Gesture");
}

// At morph 0 a gesture's anchor already sits at its home, so removing the gesture moves nothing and
// changes no sample: the step still has to be recorded, or the gesture is gone for good.
TEST_F (SplineOperationTest, RemovingAGestureAtItsHomeIsOneStepThatUndoBringsBack)
{
    auto& lane = mixer.lanes[2];
    lane.contentType = LaneMixer::ContentType::Spline;
    lane.anchors = { anchorAt (-1.0, -1.0), gestureAnchor (0.3, 0.1, 0.2, 0.2), anchorAt (1.0, 1.0) };
    controller.applyMorphPosition (0.0);
    const auto withGesture = lane.anchors;
    const auto tableWithGesture = table (2);
    ASSERT_EQ (withGesture[1].x, 0.3);

    controller.clearMorphGesture (2, 1);
    EXPECT_TRUE (lane.anchors[1].morphGesture.empty());
    EXPECT_EQ (lane.anchors[1].x, 0.3);
    ASSERT_EQ (steps(), 1);
    EXPECT_EQ (controller.getUndoDescription(), "Remove Morph Gesture");

    controller.undo();
    EXPECT_EQ (lane.anchors, withGesture);
    EXPECT_EQ (table (2), tableWithGesture);
    // The gesture is live again: the morph moves its anchor.
    controller.applyMorphPosition (1.0);
    // The restored gesture moves the anchor by 0.2, from 0.3 to 0.5.
    EXPECT_NEAR (lane.anchors[1].x, 0.5, 1e-12);
    controller.applyMorphPosition (0.0);

    controller.redo();
    EXPECT_TRUE (lane.anchors[1].morphGesture.empty());
    // After redo the gesture is gone and the test expects homeX to read 0.
    EXPECT_EQ (lane.anchors[1].homeX, 0.0);
    controller.applyMorphPosition (1.0);
    EXPECT_EQ (lane.anchors[1].x, 0.3) << "no gesture left to follow";
}

TEST_F (SplineOperationTest, SymmetryDetectionFollowsTheSelectedCurve)
{
    struct Case
    {
        const char* name;
        std::vector<double> curve;
        bool flagBefore;
        bool flagAfter;
        int notifications;
    };
    // Each case gives the flag before and after detection and the number of notifications
    // expected; an unchanged flag sends none.
    const std::vector<Case> cases {
        { "odd curve, flag off", sampledCurve ([] (double x) { return std::sin (2.0 * x); }), false, true,
          1 },
        { "odd curve, flag on", sampledCurve ([] (double x) { return x * x * x; }), true, true, 0 },
        { "even curve, flag on", sampledCurve ([] (double x) { return x * x - 0.05; }), true, false, 1 },
        { "offset centre, flag on", sampledCurve ([] (double x) { return x + 0.5; }), true, false, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        drawLane (1, c.curve);
        mixer.lanes[1].oddSymmetryEnabled = c.flagBefore;
        listener.calls = 0;
        const auto version = mixer.structureVersion.load();

        controller.updateOddSymmetryFromCurve();
        EXPECT_EQ (mixer.lanes[1].oddSymmetryEnabled, c.flagAfter);
        EXPECT_EQ (listener.calls, c.notifications);
        // Detection only changes the flag, never the lane structure, so structureVersion stays the
        // same.
        EXPECT_EQ (mixer.structureVersion.load(), version);
    }

    // While a restore runs, the analysis does nothing.
    drawLane (1, sampledCurve ([] (double x) { return x; }));
    // Afterwards the controller reports that it is still restoring, which the next call depends
    // on.
    controller.restoreSnapshot (controller.captureSnapshot(), plugin_core::ApplyReason::UndoRedo);
    ASSERT_TRUE (controller.isRestoring());
    // A line through the origin is odd, so the flag staying off shows the analysis is skipped
    // while restoring.
    controller.updateOddSymmetryFromCurve();
    EXPECT_FALSE (mixer.lanes[1].oddSymmetryEnabled);
}

TEST_F (SplineOperationTest, GridSnapAnnouncesOnlyAChange)
{
    // Snap is already off, so no event is recorded.
    controller.setSnapToGrid (false);
    EXPECT_TRUE (recorder.events.empty());

    mixer.lanes[1].oddSymmetryEnabled = true;
    tfe::events::SettingsChanged settings;
    auto token = controller.settingsChanged.subscribe ([&] (const auto& e) { settings = e; });
    controller.setSnapToGrid (true);
    EXPECT_TRUE (controller.getGridSettings().snapToGrid);
    EXPECT_TRUE (settings.snapToGrid);
    // Each settings event carries the full state: the grid size and lane 1's odd-symmetry flag as
    // well as snap.
    EXPECT_EQ (settings.gridSize, 0.25);
    EXPECT_TRUE (settings.oddSymmetry);
    EXPECT_EQ (recorder.events, (Events { "Settings" }));
}
