/*
 * Tests how the curve editor controller adds, removes, duplicates, solos, selects, renames and
 * resets lanes, and how it records those changes in the undo history and announces them. Each test
 * builds a Rig. A Rig holds a mixer, an undo manager, an optional fake tool coordinator, the
 * controller over them, and a recorder of the controller's events. Members are initialised in
 * declaration order, so the mixer and undo manager exist before the controller uses them, and the
 * controller exists before the recorder attaches to it. Checks compare lane ids, the selected
 * index, the count of undo steps, coordinator calls and the recorded event strings.
 */
#include "dsp/CurveTable.h"
#include "dsp/HarmonicCurves.h"
#include "dsp/LaneMixer.h"
#include "editing/CurveEditorController.h"
#include "editing/EditingTool.h"
#include "editing/MagicCommandHandler.h"
#include "support/ControllerEventRecorder.h"
#include "support/FakeToolCoordinator.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace transfer_function_editor;
using Controllers::CurveEditorController;
using dsp_core::LaneMixer;
using test_support::ControllerEventRecorder;
using test_support::FakeToolCoordinator;
using Events = std::vector<std::string>;

namespace
{
// A controller over the default ten lanes (lane 1 selected), with its undo history and a log of
// its events; optionally with a tool coordinator registered.
struct Rig
{
    // Registers the coordinator only on request, so tests can also check how the controller
    // behaves with no coordinator at all.
    explicit Rig (bool withCoordinator = false)
    {
        if (withCoordinator)
            controller.setToolCoordinator (&coordinator);
    }

    // Lists the stable laneId of each live lane, in index order. After a removal this shows which
    // lane went, not just that the count dropped.
    std::vector<int> laneIds() const
    {
        std::vector<int> ids;
        for (int i = 0; i < mixer.numLanes; ++i)
            ids.push_back (mixer.lanes[(size_t) i].laneId);
        return ids;
    }

    // Copies the lane's table into a plain vector so a test can compare it before and after an
    // operation.
    std::vector<double> table (int lane) const
    {
        return std::vector<double> (mixer.lanes[(size_t) lane].table);
    }

    // Counts recorded undo transactions. One per real change is expected, and none for a request
    // that changes nothing.
    int steps() const { return undoManager.getUndoDescriptions().size(); }

    LaneMixer mixer;
    juce::UndoManager undoManager;
    FakeToolCoordinator coordinator;
    // Built from the mixer and a pointer to the undo manager, both declared above it and so
    // already constructed.
    CurveEditorController controller { mixer, &undoManager };
    ControllerEventRecorder recorder { controller };
};

// An action of the processor's own that shares the undo history with the controller's steps.
struct CountingAction : juce::UndoableAction
{
    // Stands in for an action the processor performs itself; it only keeps a reference to a
    // counter the test owns.
    explicit CountingAction (int& undone)
        : undoCount (undone)
    {
    }
    // Returning true matters because JUCE's UndoManager keeps only actions whose perform succeeds.
    bool perform() override { return true; }
    // Each undo bumps the counter, so a test can see that this action was undone together with the
    // controller's own step.
    bool undo() override
    {
        ++undoCount;
        return true;
    }
    // The referenced counter must outlive the action, which the undo manager owns once performed.
    int& undoCount;
};
} // namespace

// Each case starts from a fresh Rig, runs an optional setup and then one operation, and checks
// selection, lane ids, undo steps and events.
TEST (LaneOperations, StructuralOperationsKeepTheSelectionAndRecordOneStepOnlyWhenSomethingChanged)
{
    struct Case
    {
        const char* name;
        std::function<void (Rig&)> setup;
        std::function<void (Rig&)> operation;
        int selection;
        // An empty list means the ids must equal those taken after setup, i.e. nothing changed.
        std::vector<int> ids; // lane ids afterwards
        int steps;
        Events events;
    };

    // The ids of a fresh Rig's ten lanes, where index and id still agree.
    const std::vector<int> defaultIds { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    const std::vector<Case> cases {
        { "removing the selected lane 0 keeps lane 0 (the former lane 1) selected",
          [] (Rig& r) { r.controller.setSelectedLane (0); },
          [] (Rig& r) { r.controller.removeLane (0); },
          0,
          { 1, 2, 3, 4, 5, 6, 7, 8, 9 },
          1,
          { "Harmonics", "UndoState", "LaneRemoved", "LaneCount 9", "Selection 0" } },
        { "removing lane 3 while lane 5 is selected selects lane 4",
          [] (Rig& r) { r.controller.setSelectedLane (5); },
          [] (Rig& r) { r.controller.removeLane (3); },
          4,
          { 0, 1, 2, 4, 5, 6, 7, 8, 9 },
          1,
          { "Harmonics", "UndoState", "LaneRemoved", "LaneCount 9", "Selection 4" } },
        { "removing the selected lane 5 selects lane 4",
          [] (Rig& r) { r.controller.setSelectedLane (5); },
          [] (Rig& r) { r.controller.removeLane (5); },
          4,
          { 0, 1, 2, 3, 4, 6, 7, 8, 9 },
          1,
          { "Harmonics", "UndoState", "LaneRemoved", "LaneCount 9", "Selection 4" } },
        { "removing a lane with none selected keeps none selected",
          [] (Rig& r) { r.controller.setSelectedLane (-1); },
          [] (Rig& r) { r.controller.removeLane (9); },
          -1,
          { 0, 1, 2, 3, 4, 5, 6, 7, 8 },
          1,
          { "Harmonics", "UndoState", "LaneRemoved", "LaneCount 9" } },
        { "removing the only lane does nothing",
          [] (Rig& r)
          {
              // Shrinks the mixer directly rather than through the controller, so the setup adds
              // no undo step and sends no controller event.
              while (r.mixer.numLanes > 1)
                  r.mixer.removeLane (r.mixer.numLanes - 1);
              // With one lane left, the case checks that removing it is refused: no step, no
              // event, selection kept at 0.
              r.controller.setSelectedLane (0);
          },
          [] (Rig& r) { r.controller.removeLane (0); },
          0,
          { 0 },
          0,
          {} },
        { "removing a lane beyond the count does nothing",
          nullptr,
          [] (Rig& r) { r.controller.removeLane (10); },
          1,
          defaultIds,
          0,
          {} },
        { "duplicating lane 2 inserts the copy after it and selects it",
          nullptr,
          [] (Rig& r) { EXPECT_EQ (r.controller.addLane (2), 3); },
          3,
          { 0, 1, 2, 10, 3, 4, 5, 6, 7, 8, 9 },
          1,
          { "Harmonics", "UndoState", "LaneAdded", "LaneCount 11", "Selection 3" } },
        { "duplicating from an index below 0 copies the last lane",
          nullptr,
          [] (Rig& r) { EXPECT_EQ (r.controller.addLane (-1), 10); },
          10,
          { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 },
          1,
          { "Harmonics", "UndoState", "LaneAdded", "LaneCount 11", "Selection 10" } },
        { "duplicating a lane beyond the count returns -1",
          nullptr,
          [] (Rig& r) { EXPECT_EQ (r.controller.addLane (10), -1); },
          1,
          defaultIds,
          0,
          {} },
        { "duplicating with 100 lanes returns -1, records and announces nothing",
          [] (Rig& r)
          {
              // Fills the mixer directly up to kMaxLanes; at that limit addLane must return -1 and
              // leave everything as it was.
              while (r.mixer.numLanes < LaneMixer::kMaxLanes)
                  r.mixer.addLane();
          },
          [] (Rig& r) { EXPECT_EQ (r.controller.addLane (0), -1); },
          1,
          {},
          0,
          {} },
        { "solo of the lane that already sounds alone changes nothing",
          nullptr,
          [] (Rig& r) { r.controller.soloLane (0); },
          1,
          defaultIds,
          0,
          {} },
        { "solo of lane 4 mutes the others in one step",
          nullptr,
          [] (Rig& r) { r.controller.soloLane (4); },
          1,
          defaultIds,
          1,
          { "Harmonics", "UndoState" } },
        { "initialising twice records only the first",
          nullptr,
          [] (Rig& r)
          {
              // The first initialisation records its step here, before the events are cleared.
              r.controller.initializePreset();
              // Drops the first initialisation's events so the case checks only the second call,
              // which must announce nothing and add no step.
              r.recorder.events.clear();
              r.controller.initializePreset();
          },
          -1,
          defaultIds,
          1,
          {} },
    };

    // A fresh Rig per case keeps one case's lanes, selection and history out of the next.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig;
        if (c.setup)
            c.setup (rig);
        // Taken after setup, so an empty expected id list compares against the state the operation
        // started from.
        const auto idsBefore = rig.laneIds();
        // Clearing here keeps setup events out of the comparison.
        rig.recorder.events.clear();

        c.operation (rig);

        // The selection follows the same lane where it still exists. Example: lane 5 is selected
        // and lane 3 is removed; the lane with id 5 moves from index 5 to index 4, so 4 is
        // expected.
        EXPECT_EQ (rig.controller.selectedLaneIndex(), c.selection);
        // No case expects an empty lane list, because removing the only lane is refused.
        EXPECT_EQ (rig.laneIds(), c.ids.empty() ? idsBefore : c.ids);
        EXPECT_EQ (rig.steps(), c.steps);
        EXPECT_EQ (rig.recorder.events, c.events);
    }
}

TEST (LaneOperations, UndoOfARemovalRestoresTheLaneItsNameAndTheSelection)
{
    // Checks that undo puts back the removed lane's id, table and custom name, and the selection
    // as it was before the removal.
    Rig rig;
    rig.controller.setSelectedLane (5);
    // Renaming first gives lane 3 state that the removal must carry through its undo.
    rig.controller.setLaneCustomName (3, "Grit");
    const auto table3 = rig.table (3);
    rig.controller.removeLane (3);
    EXPECT_EQ (rig.controller.getUndoDescription(), "Remove Lane");

    // Undo must restore the lane at its old index and move the selection back from 4 to 5.
    rig.controller.undo();
    EXPECT_EQ (rig.laneIds(), (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
    EXPECT_EQ (rig.table (3), table3);
    EXPECT_EQ (rig.mixer.lanes[3].customName, "Grit");
    EXPECT_EQ (rig.controller.selectedLaneIndex(), 5);

    // Redo repeats the forward removal, including the selection shift from 5 to 4.
    rig.controller.redo();
    EXPECT_EQ (rig.mixer.numLanes, 9);
    EXPECT_EQ (rig.controller.selectedLaneIndex(), 4);
}

TEST (LaneOperations, RemovalAndDuplicationTellTheProcessorAndTheToolCoordinator)
{
    // Uses a Rig with the fake coordinator so the tool calls made during removal and duplication
    // are recorded.
    Rig rig (true);
    std::vector<int> counts;
    std::vector<double> morphs;
    rig.controller.onLaneCountChanged = [&] (int count) { counts.push_back (count); };
    rig.controller.onMorphPositionChanged = [&] (double morph) { morphs.push_back (morph); };

    // Lane 3 is drawn, so the tool follows it to Paint after the selection lands there.
    rig.mixer.lanes[3].contentType = LaneMixer::ContentType::Drawn;
    // The harmonic tool is active, so landing on a drawn lane must change the active tool.
    rig.coordinator.activeToolIndex = (int) EditingTool::Harmonic;
    rig.controller.setSelectedLane (4);
    rig.coordinator.calls.clear();
    // Removing the selected lane 4 moves the selection to lane 3, which is drawn. That is why
    // setActiveTool 0 and then refreshActiveTool are expected.
    rig.controller.removeLane (4);
    EXPECT_EQ (counts, (std::vector<int> { 9 }));
    EXPECT_EQ (rig.coordinator.calls, (std::vector<std::string> { "setActiveTool 0", "refreshActiveTool" }));

    // Duplication shifts the Scan position so that it stays on the same content.
    rig.mixer.morphPosition = 0.5;
    rig.coordinator.calls.clear();
    // Duplicating lane 0 inserts the copy at index 1 and returns that index.
    EXPECT_EQ (rig.controller.addLane (0), 1);
    ASSERT_EQ (morphs.size(), 1u);
    // The callback must carry the value the mixer now stores, which differs from 0.5.
    EXPECT_EQ (morphs[0], rig.mixer.morphPosition.load());
    EXPECT_NE (morphs[0], 0.5);
    // The tool follows the selection onto the copy, which shares lane 0's content type.
    EXPECT_EQ (rig.coordinator.calls, (std::vector<std::string> { "setActiveTool 1", "refreshActiveTool" }));
    // The copy at index 1 is expected to start at amplitude 0.
    EXPECT_EQ (rig.mixer.lanes[1].amplitude.load(), 0.0);
}

TEST (LaneOperations, SelectionFollowsWithTheToolAndAnnouncesOnlyChanges)
{
    Rig rig (true);
    // Making lane 2 an equation lane gives a selection a different tool to switch to.
    rig.mixer.lanes[2].contentType = LaneMixer::ContentType::Equation;

    struct Step
    {
        int index;
        std::vector<std::string> calls;
        Events events;
    };
    // Repeating the current selection, or asking for an index above the count or below -1, must
    // produce no calls and no events. Choosing none (-1) only refreshes the tool.
    const std::vector<Step> steps {
        { 2, { "setActiveTool 3", "refreshActiveTool" }, { "Selection 2" } },
        { 2, {}, {} },                                       // already selected
        { 10, {}, {} },                                      // beyond the lanes
        { -2, {}, {} },                                      // below none
        { -1, { "refreshActiveTool" }, { "Selection -1" } }, // none
        { 0, { "setActiveTool 1", "refreshActiveTool" }, { "Selection 0" } },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.index);
        rig.coordinator.calls.clear();
        rig.recorder.events.clear();
        rig.controller.setSelectedLane (step.index);
        EXPECT_EQ (rig.coordinator.calls, step.calls);
        EXPECT_EQ (rig.recorder.events, step.events);
    }
    // Selection changes never enter the undo history.
    EXPECT_EQ (rig.steps(), 0);
}

TEST (LaneOperations, LaneSettersStoreClampedAndAnnounceTheValueAsPassed)
{
    Rig rig;
    tfe::events::LaneBlendDepthChanged blend;
    tfe::events::LaneModulationDepthChanged modulation;
    tfe::events::LaneAmplitudeChanged amplitude;
    // The subscription tokens are held for the whole test, and each handler copies the last event
    // it receives.
    auto t1 = rig.controller.laneBlendDepthChanged.subscribe ([&] (const auto& e) { blend = e; });
    auto t2 = rig.controller.laneModulationDepthChanged.subscribe ([&] (const auto& e) { modulation = e; });
    auto t3 = rig.controller.laneAmplitudeChanged.subscribe ([&] (const auto& e) { amplitude = e; });
    // After this removal, index i holds the lane with id i + 1. That lets the checks below tell
    // laneIndex from laneId, e.g. index 2 has id 3.
    rig.controller.removeLane (0); // lane ids and indices differ from here on
    rig.recorder.events.clear();
    // Clearing the history lets the final check show that the setters themselves record no steps.
    rig.undoManager.clearUndoHistory();

    // Blend depth is stored clamped, 2.5 becomes 1.0, but the event reports the 2.5 that was
    // passed.
    rig.controller.setLaneBlendDepth (2, 2.5);
    EXPECT_EQ (rig.mixer.lanes[2].blendDepth.load(), 1.0);
    EXPECT_EQ (blend.laneIndex, 2);
    EXPECT_EQ (blend.laneId, 3);
    EXPECT_EQ (blend.blendDepth, 2.5);

    // Modulation depth is clamped too, -4.0 becomes -1.0, and the getter returns the stored value.
    rig.controller.setLaneModulationDepth (3, 1, -4.0);
    EXPECT_EQ (rig.mixer.lanes[3].modulationDepth[1].load(), -1.0);
    EXPECT_EQ (rig.controller.getLaneModulationDepth (3, 1), -1.0);
    EXPECT_EQ (modulation.laneId, 4);
    EXPECT_EQ (modulation.slot, 1);
    EXPECT_EQ (modulation.depth, -4.0);

    // Amplitude has no clamp, so 3.0 is stored and announced as is.
    rig.controller.setLaneAmplitude (1, 3.0); // amplitudes are stored as given
    EXPECT_EQ (rig.mixer.lanes[1].amplitude.load(), 3.0);
    EXPECT_EQ (amplitude.amplitude, 3.0);

    // Bad lanes and slots: nothing stored, nothing announced; reads give 0.
    rig.recorder.events.clear();
    // Index 9 is past the nine lanes left, and -1 is below them. Slots 2 and -1 are outside the
    // two slots, 0 and 1, that the other calls use.
    rig.controller.setLaneAmplitude (9, 0.5);
    rig.controller.setLaneBlendDepth (-1, 0.5);
    rig.controller.setLaneModulationDepth (0, 2, 0.5);
    rig.controller.setLaneModulationDepth (0, -1, 0.5);
    EXPECT_TRUE (rig.recorder.events.empty());
    // Reads from a bad lane or slot return 0 rather than failing.
    EXPECT_EQ (rig.controller.getLaneModulationDepth (9, 0), 0.0);
    EXPECT_EQ (rig.controller.getLaneModulationDepth (0, 2), 0.0);

    // The views wrap the setters in their own gestures.
    EXPECT_EQ (rig.steps(), 0);
}

TEST (LaneOperations, RenameIsAStepOfItsOwnAndAnnouncesTheIndexAndTheNameEachWay)
{
    Rig rig;
    tfe::events::LaneRenamed renamed;
    auto token = rig.controller.laneRenamed.subscribe ([&] (const auto& e) { renamed = e; });
    // Kept so the undo can be checked against whatever name the lane had by default.
    const auto nameBefore = rig.mixer.lanes[4].customName;

    // Renaming records a step named "Rename Lane" and announces the index and the new name.
    rig.controller.setLaneCustomName (4, "Grit");
    EXPECT_EQ (rig.mixer.lanes[4].customName, "Grit");
    EXPECT_EQ (renamed.laneIndex, 4);
    EXPECT_EQ (renamed.name, "Grit");
    EXPECT_EQ (rig.steps(), 1);
    EXPECT_EQ (rig.controller.getUndoDescription(), "Rename Lane");
    // Setting the same name again adds no step.
    rig.controller.setLaneCustomName (4, "Grit"); // the same name again
    EXPECT_EQ (rig.steps(), 1);

    // Resetting the captured event shows that the undo itself sends a rename event.
    renamed = {};
    // Undo announces the same index with the old name; redo announces the new name again.
    rig.controller.undo();
    EXPECT_EQ (rig.mixer.lanes[4].customName, nameBefore);
    EXPECT_EQ (renamed.laneIndex, 4);
    EXPECT_EQ (renamed.name, juce::String (nameBefore));
    rig.controller.redo();
    EXPECT_EQ (rig.mixer.lanes[4].customName, "Grit");
    EXPECT_EQ (renamed.name, "Grit");

    rig.recorder.events.clear();
    // Index 10 is beyond the ten lanes, so the rename is ignored and announces nothing.
    rig.controller.setLaneCustomName (10, "Nowhere");
    EXPECT_TRUE (rig.recorder.events.empty());
}

TEST (LaneOperations, SelectedLaneContentChangesAreNamedSteps)
{
    Rig rig;
    rig.controller.setSelectedLane (2);
    // Builds the expected table with the same curve generator the controller is expected to use,
    // and checks the lane's type and harmonic number.
    const auto expectHarmonic = [&] (int harmonic, double strength)
    {
        std::vector<double> expected;
        dsp_core::fillHarmonicCurve (expected, harmonic, strength);
        EXPECT_EQ (rig.table (2), expected);
        EXPECT_EQ (rig.mixer.lanes[2].contentType, LaneMixer::ContentType::Harmonic);
        EXPECT_EQ (rig.mixer.lanes[2].harmonicNumber, harmonic);
    };

    // With no strength set yet, the harmonic table is built at strength 1.0.
    rig.controller.setSelectedLaneHarmonic (8);
    expectHarmonic (8, 1.0);
    EXPECT_EQ (rig.controller.getUndoDescription(), "Set Lane Harmonic");

    // Strength is clamped, -3.0 becomes -1.0, and the table is rebuilt for harmonic 8.
    rig.controller.setSelectedLaneHarmonicStrength (-3.0);
    expectHarmonic (8, -1.0);
    EXPECT_EQ (rig.controller.getUndoDescription(), "Set Harmonic Strength");

    // Harmonic numbers outside 1..200 are refused.
    rig.controller.setSelectedLaneHarmonic (0);
    rig.controller.setSelectedLaneHarmonic (201);
    expectHarmonic (8, -1.0);
    // Only the harmonic and the strength changes counted; the two refused calls added nothing.
    EXPECT_EQ (rig.steps(), 2);

    // A curve loaded into the lane: padded to the table size, a Preset lane with its source.
    rig.controller.loadCurveDataIntoSelectedLane ({ 0.25, -0.5, 0.75 }, "/presets/Warm.tfunc");
    const auto loaded = rig.table (2);
    ASSERT_EQ (loaded.size(), (size_t) dsp_core::kCurveTableSize);
    EXPECT_EQ (std::vector<double> (loaded.begin(), loaded.begin() + 4),
               (std::vector<double> { 0.25, -0.5, 0.75, 0.0 }));
    EXPECT_EQ (rig.mixer.lanes[2].contentType, LaneMixer::ContentType::Preset);
    EXPECT_EQ (rig.mixer.lanes[2].presetSourcePath, "/presets/Warm.tfunc");
    EXPECT_EQ (rig.controller.getUndoDescription(), "Load Preset into Lane");

    // The strength belongs to harmonic lanes only; an empty curve loads nothing.
    rig.controller.setSelectedLaneHarmonicStrength (0.5);
    // An empty curve is refused, leaving the loaded table and the step count of 3 unchanged.
    rig.controller.loadCurveDataIntoSelectedLane ({}, "/presets/Empty.tfunc");
    EXPECT_EQ (rig.table (2), loaded);
    EXPECT_EQ (rig.steps(), 3);

    // Undoing the load brings back the harmonic table with its strength of -1.0.
    rig.controller.undo();
    expectHarmonic (8, -1.0);
}

TEST (LaneOperations, ClearAllCommandsResetEveryLaneInOneStep)
{
    Rig rig;
    // Set on the mixer directly, so these depths start the test without any undo steps.
    rig.mixer.setLaneModulationDepth (1, 0, 0.5);
    rig.mixer.setLaneModulationDepth (3, 1, -0.5);
    rig.mixer.setLaneModulationDepth (4, 1, 0.25);

    // Every lane's blend depth goes to 0 in a single named step.
    rig.controller.clearAllMorphDestinations();
    for (int i = 0; i < rig.mixer.numLanes; ++i)
        EXPECT_EQ (rig.mixer.lanes[(size_t) i].blendDepth.load(), 0.0);
    EXPECT_EQ (rig.controller.getUndoDescription(), "Clear All Morph Destinations");

    // Only slot 1 is cleared; lane 1's slot 0 depth of 0.5 stays.
    rig.controller.clearAllLaneModulationDepths (1);
    EXPECT_EQ (rig.mixer.lanes[3].modulationDepth[1].load(), 0.0);
    EXPECT_EQ (rig.mixer.lanes[4].modulationDepth[1].load(), 0.0);
    EXPECT_EQ (rig.mixer.lanes[1].modulationDepth[0].load(), 0.5);
    EXPECT_EQ (rig.controller.getUndoDescription(), "Clear All Modulation Destinations");

    // Neither call changes anything, so no step is added beyond the two above.
    rig.controller.clearAllLaneModulationDepths (2); // no such slot
    rig.controller.clearAllMorphDestinations();      // already clear
    EXPECT_EQ (rig.steps(), 2);

    // Two undos reverse both clear-all steps, bringing back lane 1's blend depth of 1.0 and lane
    // 3's slot 1 depth.
    rig.controller.undo();
    rig.controller.undo();
    EXPECT_EQ (rig.mixer.lanes[1].blendDepth.load(), 1.0);
    EXPECT_EQ (rig.mixer.lanes[3].modulationDepth[1].load(), -0.5);
}

TEST (LaneOperations, UserToolSwitchIsAStepOfItsOwn)
{
    Rig rig (true);
    // The coordinator is expected to switch the tool for the user and then set it active, under
    // the given step name.
    rig.controller.setEditingToolForUser ((int) EditingTool::Equation, "Switch to Equation Mode");
    EXPECT_EQ (rig.coordinator.calls,
               (std::vector<std::string> { "switchToolForUser 3", "setActiveTool 3" }));
    EXPECT_EQ (rig.controller.getUndoDescription(), "Switch to Equation Mode");

    // Asking for the tool already active adds no step.
    rig.controller.setEditingToolForUser ((int) EditingTool::Equation, "Switch to Equation Mode");
    EXPECT_EQ (rig.steps(), 1);

    // While a restore runs (here: the undo's), a user switch is ignored.
    rig.controller.undo();
    // The test requires the controller to still report a restore in progress after undo returns.
    ASSERT_TRUE (rig.controller.isRestoring());
    rig.coordinator.calls.clear();
    // A user switch during that restore reaches the coordinator not at all.
    rig.controller.setEditingToolForUser ((int) EditingTool::Preset, "Switch to Preset Mode");
    EXPECT_TRUE (rig.coordinator.calls.empty());

    // Without a coordinator there is nothing to switch.
    Rig bare;
    bare.controller.setEditingToolForUser ((int) EditingTool::Paint, "Switch to Paint Mode");
    EXPECT_EQ (bare.steps(), 0);
}

TEST (LaneOperations, InitialisationResetsLanesAndSettingsAndAnnouncesInOrder)
{
    Rig rig (true);
    // Changes lanes, blend depth, grid, brush and preset path before the reset, so the reset has
    // something to undo.
    rig.controller.removeLane (9);
    rig.controller.setLaneBlendDepth (2, 0.0);
    rig.controller.getGridSettings() = { true, 0.25, 0.125, 0.0625, 0.0625 };
    rig.controller.getBrushSettings().parameters.radius = 12;
    rig.controller.setCurrentPresetPath ("/presets/Old.tfunc");
    // Clearing the history makes the initialisation the only step that undo can reverse.
    rig.undoManager.clearUndoHistory();
    rig.recorder.events.clear();
    // Paint is active, so the reset's switch to tool 1 is a real change.
    rig.coordinator.activeToolIndex = (int) EditingTool::Paint;
    rig.coordinator.calls.clear();

    // Expected to bring back ten lanes, lane 2's blend depth of 0.5, grid snapping off with size
    // 0.25, the default brush radius, an empty preset path and no selection.
    rig.controller.initializePreset();

    EXPECT_EQ (rig.mixer.numLanes, 10);
    EXPECT_EQ (rig.mixer.lanes[2].blendDepth.load(), 0.5);
    EXPECT_FALSE (rig.controller.getGridSettings().snapToGrid);
    EXPECT_EQ (rig.controller.getGridSettings().gridSize, 0.25);
    EXPECT_EQ (rig.controller.getBrushSettings().parameters.radius, Services::BrushParameters {}.radius);
    EXPECT_TRUE (rig.controller.getCurrentPresetPath().isEmpty());
    EXPECT_EQ (rig.controller.selectedLaneIndex(), -1);
    EXPECT_EQ (rig.coordinator.calls, (std::vector<std::string> { "setActiveTool 1" }));
    // The order matters: selection, then spline, harmonics, settings, preset path, lane count and
    // finally the undo state.
    EXPECT_EQ (rig.recorder.events, (Events { "Selection -1", "Spline", "Harmonics", "Settings", "PresetPath",
                                              "LaneCount 10", "UndoState" }));

    // One undo brings back the nine lanes and the old preset path.
    rig.controller.undo();
    EXPECT_EQ (rig.mixer.numLanes, 9);
    EXPECT_EQ (rig.controller.getCurrentPresetPath(), "/presets/Old.tfunc");
}

TEST (LaneOperations, InitialisationJoinsTheTransactionItsCallerHasOpen)
{
    Rig rig;
    // A non-default amplitude that the reset clears and the undo must bring back.
    rig.controller.setLaneAmplitude (3, 0.7);
    rig.undoManager.clearUndoHistory();

    // What the processor does: its own transaction and whole-state command, then the controller's.
    int processorUndos = 0;
    // The processor opens its own transaction and performs its own action in it before calling the
    // controller.
    rig.undoManager.beginNewTransaction ("Initialize Preset");
    rig.undoManager.perform (new CountingAction (processorUndos));
    rig.controller.initializePreset();

    // The controller's work joins that open transaction instead of starting one, so only one
    // description exists.
    EXPECT_EQ (rig.undoManager.getUndoDescriptions(), juce::StringArray ("Initialize Preset"));
    EXPECT_EQ (rig.mixer.lanes[3].amplitude.load(), 0.0);

    // One undo reverses both the processor's action and the controller's reset, and restores the
    // selection of lane 1.
    rig.controller.undo();
    EXPECT_EQ (processorUndos, 1);
    EXPECT_EQ (rig.mixer.lanes[3].amplitude.load(), 0.7);
    EXPECT_EQ (rig.controller.selectedLaneIndex(), 1);
    EXPECT_FALSE (rig.controller.canUndo());
}

// Initialising sets the id counter back to ten; the undo brings back as many lanes as it found, so
// no lane is added, and the counter must still move past the ids the undo brought back.
TEST (LaneOperations, ALaneMadeAfterAnUndoneInitialisationGetsAnIdNoLaneHas)
{
    Rig rig;
    // Duplicating lane 0 gives the copy id 10 at index 1. Removing index 2 then drops the lane
    // with id 1, which leaves the ids checked below.
    rig.controller.addLane (0);
    rig.controller.removeLane (2);
    const std::vector<int> beforeInit { 0, 10, 2, 3, 4, 5, 6, 7, 8, 9 };
    ASSERT_EQ (rig.laneIds(), beforeInit);

    // A transaction opened first, as the processor does, so the reset and its undo form one step.
    rig.undoManager.beginNewTransaction ("Initialize Preset");
    rig.controller.initializePreset();
    rig.controller.undo();
    ASSERT_EQ (rig.laneIds(), beforeInit);

    // The new copy must get id 11: id 10 is already in use again after the undo.
    rig.controller.addLane (0);
    EXPECT_EQ (rig.laneIds(), (std::vector<int> { 0, 11, 10, 2, 3, 4, 5, 6, 7, 8, 9 }));
}

// Every operation on "the selected lane" does nothing while none is selected, or while the
// selection points past the lanes (the lane model can shrink under it, e.g. when a preset loads).
TEST (LaneOperations, SelectedLaneOperationsWithoutAValidSelectionDoNothing)
{
    struct Operation
    {
        const char* name;
        std::function<void (CurveEditorController&)> run;
    };
    // Every operation that targets the selected lane, whether called on the controller or through
    // a MagicCommandHandler built on it.
    const std::vector<Operation> operations {
        { "harmonic", [] (auto& c) { c.setSelectedLaneHarmonic (3); } },
        { "harmonic strength", [] (auto& c) { c.setSelectedLaneHarmonicStrength (0.5); } },
        { "load curve",
          [] (auto& c) {
              c.loadCurveDataIntoSelectedLane ({ 0.5, 0.5 }, "/a.tfunc");
          } },
        { "invert", [] (auto& c) { Handlers::MagicCommandHandler (c).invertVertical(); } },
        { "remove DC", [] (auto& c) { Handlers::MagicCommandHandler (c).removeDcInstantaneous(); } },
        { "remove mean", [] (auto& c) { Handlers::MagicCommandHandler (c).removeDcSteadyState(); } },
        { "shift", [] (auto& c) { Handlers::MagicCommandHandler (c).shiftToZeroCrossing(); } },
        { "render mix", [] (auto& c) { Handlers::MagicCommandHandler (c).renderMix(); } },
        { "expression",
          [] (auto& c)
          {
              // The expression call reports its refusal as a failed result with a message instead
              // of doing nothing silently.
              const auto result = c.applyUnifiedExpression ("x * x", true);
              EXPECT_FALSE (result.success);
              EXPECT_EQ (result.errorMessage, "No lane selected");
          } },
        { "convert to spline", [] (auto& c) { c.convertSelectedLaneToSpline ({}); } },
        { "fit spline", [] (auto& c) { c.fitSplineToSelectedLane ({}); } },
        { "store anchors",
          [] (auto& c) {
              // Two default anchors with default settings; an invalid selection must still leave
              // the anchors untouched.
              c.setSplineAnchors ({ {}, {} }, {});
          } },
        { "odd symmetry", [] (auto& c) { c.setOddSymmetry (false); } },
    };

    // Two kinds of invalid selection: none (-1), and an index equal to the lane count.
    for (const int selection : { -1, 9 })
    {
        for (const auto& operation : operations)
        {
            SCOPED_TRACE (std::string (operation.name) + " at selection " + std::to_string (selection));
            Rig rig;
            rig.controller.setSelectedLane (selection);
            // Removing through the mixer skips the controller, so its selection stays at 9 while
            // only nine lanes remain.
            if (selection == 9)
                rig.mixer.removeLane (9); // the selection now equals the lane count
            std::vector<std::vector<double>> tables;
            for (int i = 0; i < rig.mixer.numLanes; ++i)
                tables.push_back (rig.table (i));
            // The snapshot, structure version and tables together catch any change a refused
            // operation might make.
            const auto snapshot = rig.controller.captureSnapshot();
            const auto version = rig.mixer.structureVersion.load();
            rig.recorder.events.clear();

            operation.run (rig.controller);

            // No step, no event, no structural change and the same snapshot and tables: the
            // operation did nothing.
            EXPECT_EQ (rig.steps(), 0);
            EXPECT_TRUE (rig.recorder.events.empty());
            EXPECT_EQ (rig.mixer.structureVersion.load(), version);
            EXPECT_TRUE (rig.controller.captureSnapshot() == snapshot);
            for (int i = 0; i < rig.mixer.numLanes; ++i)
                EXPECT_EQ (rig.table (i), tables[(size_t) i]);
        }
    }
}
