/*
 * Tests how the curve editor controller captures its editing state as a snapshot, compares two
 * snapshots, and restores one across snapshot versions. Restores are checked for the events they
 * announce and the order of those events, the lane model they leave behind, the tool and mixer
 * mode they switch to, and the symmetry listeners they notify. Each test builds a LaneMixer,
 * usually with a spline lane and a drawn lane, and attaches a controller to it. It edits either
 * the mixer or a captured snapshot and then calls restoreSnapshot, recording events with
 * ControllerEventRecorder where order matters. The last test checks the restoring flag that a
 * restore leaves set until a call it posts has run on the message queue.
 */
#include "dsp/CurveTable.h"
#include "dsp/HarmonicCurves.h"
#include "dsp/LaneMixer.h"
#include "editing/CurveEditorController.h"
#include "editing/EditingTool.h"
#include "support/ControllerEventRecorder.h"
#include "support/FakeToolCoordinator.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace transfer_function_editor;
using Controllers::CurveEditorController;
using dsp_core::LaneMixer;
using test_support::ControllerEventRecorder;

namespace
{
// Fills every table slot with slope times that index's x, so different slopes give distinct drawn
// curves to store and compare.
std::vector<double> rampCurve (double slope)
{
    std::vector<double> curve ((size_t) dsp_core::kCurveTableSize);
    for (int i = 0; i < dsp_core::kCurveTableSize; ++i)
        curve[(size_t) i] = slope * dsp_core::curveIndexToX (i);
    return curve;
}

// The low anchor rests at the home of its recorded gesture.
std::vector<dsp_core::SplineAnchorPoint> twoAnchors()
{
    dsp_core::SplineAnchorPoint low, high;
    low.x = low.y = low.homeX = low.homeY = -0.5;
    low.morphGesture = { { 0.0, 0.0 }, { 0.1, 0.2 } };
    // The high anchor keeps default homes and no gesture, so it is the one whose gesture and home
    // the equality cases change.
    high.x = high.y = 0.5;
    return { low, high };
}

std::vector<int> laneIds (const LaneMixer& mixer)
{
    std::vector<int> ids;
    // Reads only the first numLanes slots, so lanes past the count are left out.
    for (int i = 0; i < mixer.numLanes; ++i)
        ids.push_back (mixer.lanes[(size_t) i].laneId);
    return ids;
}

std::vector<int> idsUpTo (int count)
{
    std::vector<int> ids ((size_t) count);
    for (int i = 0; i < count; ++i)
        ids[(size_t) i] = i;
    return ids;
}

class SnapshotTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Lane 1 a spline lane with two anchors, lane 3 a drawn lane: the kinds of content whose
        // details snapshots compare or hash.
        auto& spline = mixer.lanes[1];
        spline.contentType = LaneMixer::ContentType::Spline;
        spline.anchors = twoAnchors();
        auto& drawn = mixer.lanes[3];
        drawn.contentType = LaneMixer::ContentType::Drawn;
        drawn.table = rampCurve (0.5);
    }

    LaneMixer mixer;
    juce::UndoManager undoManager;
    // Declared after mixer and undoManager, so it is built after them and destroyed before them;
    // the unique_ptr lets a test destroy it early.
    std::unique_ptr<CurveEditorController> controller =
        std::make_unique<CurveEditorController> (mixer, &undoManager);
};
} // namespace

TEST_F (SnapshotTest, CaptureHoldsTheWholeEditingState)
{
    controller->getGridSettings().gridSize = 0.125;
    controller->getBrushSettings().parameters.radius = 17;
    controller->setCurrentPresetPath ("/presets/a.tfunc");
    mixer.lanes[1].equationText = "sin(x)";
    // The next id follows the highest in use: 42 gives the 43 expected below.
    mixer.lanes[7].laneId = 42;

    const auto snapshot = controller->captureSnapshot();

    // 17 is the version written by captures and handled as current by the restore tests.
    EXPECT_EQ (snapshot.version, 17);
    EXPECT_EQ (snapshot.tableSize, dsp_core::kCurveTableSize);
    // A default mixer has ten lanes, and each gets a lane entry and an amplitude.
    EXPECT_EQ (snapshot.numLanes, 10);
    ASSERT_EQ (snapshot.lanes.size(), 10u);
    EXPECT_EQ (snapshot.laneAmplitudes.size(), 10u);
    EXPECT_EQ (snapshot.nextLaneId, 43);
    EXPECT_EQ (snapshot.selectedLane, 1);
    EXPECT_EQ (snapshot.equationText, "sin(x)");
    EXPECT_EQ (snapshot.gridSize, 0.125);
    EXPECT_EQ (snapshot.brushParameters.radius, 17);
    EXPECT_EQ (snapshot.currentPresetPath, "/presets/a.tfunc");
    EXPECT_GT (snapshot.timestampMs, 0);

    // Harmonic lanes carry no curve; the others are in the store under their hash.
    EXPECT_EQ (snapshot.lanes[0].contentHash, 0u);
    ASSERT_NE (snapshot.lanes[3].contentHash, 0u);
    const auto stored = controller->getContentStore().lookup (snapshot.lanes[3].contentHash);
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (*stored, std::vector<double> (mixer.lanes[3].table));
    // The base curve is lane 0's table, kept in the same store under baseCurveHash.
    EXPECT_EQ (*controller->getContentStore().lookup (snapshot.baseCurveHash),
               std::vector<double> (mixer.lanes[0].table));
    EXPECT_EQ (snapshot.lanes[1].anchors, mixer.lanes[1].anchors);
}

TEST_F (SnapshotTest, EqualityComparesWhatTheUserSeesWithinTolerance)
{
    struct Case
    {
        const char* name;
        std::function<void (LaneMixer&, CurveEditorController&)> change;
        bool equal;
    };

    // Positions compare within a tolerance that lies between 5e-10 and 2e-9, and a tangent change
    // compares equal. Drawn samples get no tolerance: a 1e-12 difference already makes the
    // snapshots unequal.
    const std::vector<Case> cases {
        { "nothing changed", [] (LaneMixer&, CurveEditorController&) {}, true },
        { "anchor tangent",
          [] (LaneMixer& m, CurveEditorController&)
          {
              m.lanes[1].anchors[0].hasCustomTangent = true;
              m.lanes[1].anchors[0].tangent = 3.0;
          },
          true },
        // Gestures and homes count, though they move nothing at the current morph position: removing
        // a gesture at its home is still a step to undo.
        { "morph gesture recorded",
          [] (LaneMixer& m, CurveEditorController&) {
              m.lanes[1].anchors[1].morphGesture = { { 0.0, 0.0 }, { 0.1, 0.1 } };
          },
          false },
        { "home position moved",
          [] (LaneMixer& m, CurveEditorController&) { m.lanes[1].anchors[1].homeY = 0.5; }, false },
        { "gesture point moved by 5e-10",
          [] (LaneMixer& m, CurveEditorController&)
          { m.lanes[1].anchors[0].morphGesture[1].second += 5e-10; },
          true },
        { "gesture point moved by 2e-9",
          [] (LaneMixer& m, CurveEditorController&) { m.lanes[1].anchors[0].morphGesture[1].second += 2e-9; },
          false },
        { "lane renamed", [] (LaneMixer& m, CurveEditorController&) { m.lanes[2].customName = "Bass"; },
          false },
        { "anchor moved by 5e-10",
          [] (LaneMixer& m, CurveEditorController&) { m.lanes[1].anchors[0].x += 5e-10; }, true },
        { "anchor moved by 2e-9",
          [] (LaneMixer& m, CurveEditorController&) { m.lanes[1].anchors[0].x += 2e-9; }, false },
        { "amplitude by 2e-9", [] (LaneMixer& m, CurveEditorController&) { m.setLaneAmplitude (2, 2e-9); },
          false },
        { "one drawn sample by 1e-12",
          [] (LaneMixer& m, CurveEditorController&) { m.lanes[3].table[5] += 1e-12; }, false },
        { "blend depth", [] (LaneMixer& m, CurveEditorController&) { m.setLaneBlendDepth (4, 0.3); }, false },
        { "odd symmetry",
          [] (LaneMixer& m, CurveEditorController&) { m.lanes[5].oddSymmetryEnabled = false; }, false },
        { "grid size", [] (LaneMixer&, CurveEditorController& c) { c.getGridSettings().gridSize = 0.0625; },
          false },
        { "brush sigma",
          [] (LaneMixer&, CurveEditorController& c) { c.getBrushSettings().parameters.sigma = 0.5; }, false },
        { "preset path", [] (LaneMixer&, CurveEditorController& c) { c.setCurrentPresetPath ("x.tfunc"); },
          false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case gets its own mixer and a controller with no undo manager, so no change carries
        // over to the next case.
        LaneMixer m;
        m.lanes[1].contentType = LaneMixer::ContentType::Spline;
        m.lanes[1].anchors = twoAnchors();
        m.lanes[3].contentType = LaneMixer::ContentType::Drawn;
        m.lanes[3].table = rampCurve (0.5);
        CurveEditorController editor (m, nullptr);

        const auto before = editor.captureSnapshot();
        c.change (m, editor);
        auto after = editor.captureSnapshot();
        // Timestamp and action name are made to differ, so every equal case also shows that the
        // comparison leaves them out.
        after.timestampMs = before.timestampMs + 12345;
        after.actionName = "Anything";
        EXPECT_EQ (before == after, c.equal);
    }
}

TEST_F (SnapshotTest, RestoreFollowsTheSnapshotVersionAndAnnouncesInOrder)
{
    // Every restore announces these four, in this order, before anything else.
    const std::vector<std::string> restoreHead { "Harmonics", "Spline", "Settings", "Equation" };

    struct Case
    {
        const char* name;
        std::function<void (LaneMixer&)> before;                              // runs before the restore
        std::function<void (Snapshot&, CurveEditorController&)> makeSnapshot; // edits the captured default
        std::vector<std::string> expectedHead;                                // events before the lane events
        std::function<void (const LaneMixer&, const CurveEditorController&)> check;
    };

    // Copies the shared head and appends the case's extra events.
    const auto add = [] (std::vector<std::string> head, std::initializer_list<std::string> more)
    {
        head.insert (head.end(), more);
        return head;
    };

    const std::vector<Case> cases {
        { "17 with fewer lanes removes lanes from the end",
          [] (LaneMixer& m)
          {
              // Runs after the capture, so the mixer holds 12 lanes when the 10-lane snapshot is
              // restored and must drop the last two.
              m.addLane();
              m.addLane();
          },
          [] (Snapshot&, CurveEditorController&) {}, add (restoreHead, { "LaneCount 10" }),
          [] (const LaneMixer& m, const CurveEditorController&) { EXPECT_EQ (laneIds (m), idsUpTo (10)); } },
        { "17 with the same lanes still announces every lane", [] (LaneMixer&) {},
          [] (Snapshot& s, CurveEditorController&) { s.laneAmplitudes[2] = 0.25; }, restoreHead,
          [] (const LaneMixer& m, const CurveEditorController&)
          { EXPECT_EQ (m.lanes[2].amplitude.load(), 0.25); } },
        { "17 restores ids, curves, depths and a harmonic with hash 0 at its strength", [] (LaneMixer&) {},
          [] (Snapshot& s, CurveEditorController&)
          {
              // A lane stored with hash 0 and a harmonic number is rebuilt with fillHarmonicCurve
              // at the stored strength.
              s.lanes[2].harmonicNumber = 4;
              s.lanes[2].harmonicStrength = 0.5;
              s.lanes[4].laneId = 77;
              s.lanes[4].blendDepth = -0.25;
              s.lanes[4].modulationDepthSlot2 = 0.75;
          },
          add (restoreHead, { "LaneCount 10" }),
          [] (const LaneMixer& m, const CurveEditorController&)
          {
              std::vector<double> expected;
              dsp_core::fillHarmonicCurve (expected, 4, 0.5);
              EXPECT_EQ (std::vector<double> (m.lanes[2].table), expected);
              EXPECT_EQ (m.lanes[2].harmonicStrength, 0.5);
              EXPECT_EQ (m.lanes[4].laneId, 77);
              EXPECT_EQ (m.lanes[4].blendDepth.load(), -0.25);
              EXPECT_EQ (m.lanes[4].modulationDepth[1].load(), 0.75);
          } },
        { "12 always ends with 41 lanes, ids 0-40, no depths, a harmonic at strength 1", [] (LaneMixer&) {},
          [] (Snapshot& s, CurveEditorController& c)
          {
              // The version-12 snapshot keeps only three lane entries, yet the restored mixer has
              // 41 lanes with ids 0 to 40 and no depths. Its harmonic uses strength 1 instead of
              // 0.5, and lane 0 takes the curve stored here.
              s.version = 12;
              s.lanes.resize (3);
              s.lanes[2].harmonicNumber = 6;
              s.lanes[2].harmonicStrength = 0.5;
              s.baseCurveHash = c.getContentStore().store (rampCurve (0.25));
          },
          add (restoreHead, { "LaneCount 41" }),
          [] (const LaneMixer& m, const CurveEditorController&)
          {
              EXPECT_EQ (laneIds (m), idsUpTo (41));
              for (int i = 0; i < m.numLanes; ++i)
              {
                  EXPECT_EQ (m.lanes[(size_t) i].blendDepth.load(), 0.0);
                  EXPECT_EQ (m.lanes[(size_t) i].modulationDepth[0].load(), 0.0);
              }
              std::vector<double> expected;
              dsp_core::fillHarmonicCurve (expected, 6, 1.0);
              EXPECT_EQ (std::vector<double> (m.lanes[2].table), expected);
              EXPECT_EQ (std::vector<double> (m.lanes[0].table), rampCurve (0.25));
          } },
        { "10 sets amplitudes and lane 0's curve and keeps the lanes",
          [] (LaneMixer& m)
          {
              m.addLane();
              m.addLane();
          },
          [] (Snapshot& s, CurveEditorController& c)
          {
              // Version 10 carries no lane entries, so the 12 lanes added before stay; only the
              // amplitudes and lane 0's curve are applied.
              s.version = 10;
              s.laneAmplitudes[2] = 0.75;
              s.lanes.clear();
              s.baseCurveHash = c.getContentStore().store (rampCurve (-0.5));
          },
          restoreHead,
          [] (const LaneMixer& m, const CurveEditorController&)
          {
              EXPECT_EQ (m.numLanes.load(), 12);
              EXPECT_EQ (m.lanes[2].amplitude.load(), 0.75);
              EXPECT_EQ (m.lanes[1].blendDepth.load(), 0.0);
              EXPECT_EQ (std::vector<double> (m.lanes[0].table), rampCurve (-0.5));
          } },
        { "more than 100 lanes stops at the model's limit", [] (LaneMixer&) {},
          [] (Snapshot& s, CurveEditorController&) { s.numLanes = 150; },
          add (restoreHead, { "LaneCount 100" }),
          [] (const LaneMixer& m, const CurveEditorController&) { EXPECT_EQ (m.numLanes.load(), 100); } },
        { "no lanes keeps one", [] (LaneMixer&) {},
          [] (Snapshot& s, CurveEditorController&) { s.numLanes = 0; },
          add (restoreHead, { "Selection 0", "LaneCount 1" }),
          [] (const LaneMixer& m, const CurveEditorController& c)
          {
              EXPECT_EQ (m.numLanes.load(), 1);
              EXPECT_EQ (c.selectedLaneIndex(), 0);
          } },
        { "a hash missing from the store keeps the lane's table",
          [] (LaneMixer& m) { m.lanes[3].table = rampCurve (0.125); },
          [] (Snapshot& s, CurveEditorController&) { s.lanes[3].contentHash = 0x1234567890abcdefull; },
          restoreHead,
          [] (const LaneMixer& m, const CurveEditorController&)
          { EXPECT_EQ (std::vector<double> (m.lanes[3].table), rampCurve (0.125)); } },
        { "a selection beyond the lanes is clamped to the last", [] (LaneMixer&) {},
          [] (Snapshot& s, CurveEditorController&) { s.selectedLane = 500; },
          add (restoreHead, { "Selection 9" }),
          [] (const LaneMixer&, const CurveEditorController& c) { EXPECT_EQ (c.selectedLaneIndex(), 9); } },
        { "a negative selection becomes none", [] (LaneMixer&) {},
          [] (Snapshot& s, CurveEditorController&) { s.selectedLane = -7; },
          add (restoreHead, { "Selection -1" }),
          [] (const LaneMixer&, const CurveEditorController& c) { EXPECT_EQ (c.selectedLaneIndex(), -1); } },
        { "a changed preset path is announced", [] (LaneMixer&) {},
          [] (Snapshot& s, CurveEditorController&) { s.currentPresetPath = "b.tfunc"; },
          add (restoreHead, { "PresetPath" }),
          [] (const LaneMixer&, const CurveEditorController& c)
          { EXPECT_EQ (c.getCurrentPresetPath(), "b.tfunc"); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LaneMixer m;
        m.lanes[3].contentType = LaneMixer::ContentType::Drawn;
        m.lanes[3].table = rampCurve (0.5);
        CurveEditorController editor (m, nullptr);
        // The snapshot is captured and edited before c.before changes the mixer, so the restore
        // must undo those mixer changes.
        auto snapshot = editor.captureSnapshot();
        c.makeSnapshot (snapshot, editor);
        c.before (m);

        // Attached after all setup, so only the restore's events are recorded.
        ControllerEventRecorder recorder (editor);
        editor.restoreSnapshot (snapshot, plugin_core::ApplyReason::UndoRedo);

        auto expected = c.expectedHead;
        // Built for the lane count left after the restore, since that decides how many lane events
        // follow the head.
        const auto laneEvents = ControllerEventRecorder::laneParameterEvents (m.numLanes);
        expected.insert (expected.end(), laneEvents.begin(), laneEvents.end());
        EXPECT_EQ (recorder.events, expected);
        c.check (m, editor);
    }
}

TEST_F (SnapshotTest, RestoreNotifiesTheLaneModelOnceForCurrentVersions)
{
    auto snapshot = controller->captureSnapshot();
    // Shrinking from 10 lanes to 4 while changing an amplitude must still give one change callback
    // and one structure version step.
    snapshot.numLanes = 4;
    snapshot.laneAmplitudes[1] = 0.5;
    int notifications = 0;
    mixer.setChangeCallback ([&] { ++notifications; });
    const auto structureBefore = mixer.structureVersion.load();

    controller->restoreSnapshot (snapshot, plugin_core::ApplyReason::PresetLoad);

    EXPECT_EQ (notifications, 1);
    EXPECT_EQ (mixer.structureVersion.load(), structureBefore + 1);
}

TEST_F (SnapshotTest, RestoreSwitchesTheRegisteredToolAndTheMixerMode)
{
    test_support::FakeToolCoordinator tools;
    controller->setToolCoordinator (&tools);
    int modeSet = -1;
    // Starts at -1 so a restore that sets no mode would show.
    controller->setMixerModeCallback = [&] (LaneMixer::MixerMode mode) { modeSet = (int) mode; };

    auto spline = controller->captureSnapshot();
    spline.activeTool = (int) EditingTool::Spline;
    spline.mixerMode = (int) LaneMixer::MixerMode::Scan;
    std::vector<dsp_core::SplineAnchorPoint> announced;
    bool splineActive = false;
    auto token = controller->subscribeToSplineChanged (
        [&] (const tfe::events::SplineChanged& e)
        {
            splineActive = e.splineToolActive;
            announced = e.anchors;
        });

    // The restore sets the tool on the coordinator, passes Scan to the mode callback, and
    // announces SplineChanged with the tool active and the selected lane's anchors.
    controller->restoreSnapshot (spline, plugin_core::ApplyReason::UndoRedo);
    EXPECT_EQ (tools.activeToolIndex, (int) EditingTool::Spline);
    EXPECT_EQ (modeSet, (int) LaneMixer::MixerMode::Scan);
    EXPECT_TRUE (splineActive);
    EXPECT_EQ (announced, mixer.lanes[1].anchors); // the selected lane's

    // The same tool again is refreshed; before version 12 a tool value of 1 meant Paint.
    tools.calls.clear();
    // Restoring the tool already active calls refreshActiveTool instead of setActiveTool.
    controller->restoreSnapshot (spline, plugin_core::ApplyReason::UndoRedo);
    auto old = spline;
    old.version = 11;
    old.activeTool = 1;
    // The version-11 value 1 maps to setActiveTool 0, and SplineChanged then reports the spline
    // tool inactive.
    controller->restoreSnapshot (old, plugin_core::ApplyReason::UndoRedo);
    EXPECT_EQ (tools.calls, (std::vector<std::string> { "refreshActiveTool", "setActiveTool 0" }));
    EXPECT_FALSE (splineActive);

    // Captures read the registered tool and the processor's mixer mode.
    controller->getMixerModeCallback = [] { return LaneMixer::MixerMode::Series; };
    // Tool 0 is the one the version-11 restore left registered.
    const auto captured = controller->captureSnapshot();
    EXPECT_EQ (captured.activeTool, 0);
    EXPECT_EQ (captured.mixerMode, (int) LaneMixer::MixerMode::Series);
    // Detaches the local fake before it goes out of scope, while the fixture's controller lives
    // on.
    controller->setToolCoordinator (nullptr);
}

TEST_F (SnapshotTest, RestoreTellsSymmetryListenersWhenTheSelectedLanesFlagChanges)
{
    struct Listener : CurveEditorController::SymmetrySettingsListener
    {
        void symmetrySettingsChanged() override { ++calls; }
        int calls = 0;
    } listener;
    controller->addSymmetrySettingsListener (&listener);

    auto snapshot = controller->captureSnapshot(); // lane 1 odd-symmetric, selected
    ASSERT_TRUE (controller->isOddSymmetryEnabled());
    // Restoring the same flag leaves listeners uncalled.
    controller->restoreSnapshot (snapshot, plugin_core::ApplyReason::UndoRedo);
    EXPECT_EQ (listener.calls, 0);

    snapshot.lanes[1].oddSymmetry = false;
    // Flipping the selected lane's flag calls each listener exactly once.
    controller->restoreSnapshot (snapshot, plugin_core::ApplyReason::UndoRedo);
    EXPECT_EQ (listener.calls, 1);
    EXPECT_FALSE (controller->isOddSymmetryEnabled());
    // Removed before the local listener is destroyed.
    controller->removeSymmetrySettingsListener (&listener);
}

TEST_F (SnapshotTest, RestoringFlagLastsUntilThePostedCallRuns)
{
    const auto snapshot = controller->captureSnapshot();
    // The flag stays set after restoreSnapshot returns, and only the call the restore posted
    // clears it.
    controller->restoreSnapshot (snapshot, plugin_core::ApplyReason::UndoRedo);
    EXPECT_TRUE (controller->isRestoring());
    EXPECT_TRUE (test_support::pumpUntil ([&] { return !controller->isRestoring(); }));

    // A controller destroyed before its posted call runs: the call must not touch it (ASan checks).
    controller->restoreSnapshot (snapshot, plugin_core::ApplyReason::UndoRedo);
    // The controller is destroyed with its posted call still queued; pumping then lets that call
    // run without it.
    controller.reset();
    test_support::pumpMessages (20);
}
