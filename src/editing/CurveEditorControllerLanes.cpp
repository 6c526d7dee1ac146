/*
 * Implements the lane operations of the controller. Each operation checks its indices first. It
 * then either calls a plain lane-model setter and emits that lane's event, or wraps the model
 * change in applyChangeWithUndo so that it becomes one named step. The callers read values that
 * their change lambda set, such as addLane's newIndex, so they rely on applyChangeWithUndo having
 * run the lambda before it returns. The selected lane index is shared state. It is changed inside
 * the lambda so that the after snapshot records it. Structural events (added, removed, count,
 * selection) go out after the step, once the model is final.
 */
#include "editing/CurveEditorController.h"

#include "editing/ToolCoordinatorInterface.h"
#include "editing/TransferFunctionStateCommand.h"

namespace transfer_function_editor::Controllers
{
namespace
{
using ContentType = dsp_core::LaneMixer::ContentType;
} // namespace

// Drawn lanes and any value not listed fall back to the Paint tool.
EditingTool CurveEditorController::editingToolForContentType (ContentType type)
{
    switch (type)
    {
        case ContentType::Harmonic:
            return EditingTool::Harmonic;
        case ContentType::Spline:
            return EditingTool::Spline;
        case ContentType::Equation:
            return EditingTool::Equation;
        case ContentType::Preset:
            return EditingTool::Preset;
        case ContentType::Drawn:
        default:
            return EditingTool::Paint;
    }
}

// Gives 0 when nothing valid is selected, for example while selectedLane is -1.
int CurveEditorController::selectedLaneId() const
{
    return hasValidSelection() ? laneModel->lanes[(size_t) selectedLane].laneId : 0;
}

// The tool is set only when it differs from the active one, but it is refreshed in every case. A
// selection move between two lanes of the same type still refreshes the tool for the new lane.
// With no valid selection, the tool is only refreshed.
void CurveEditorController::followSelectedLaneWithTool()
{
    if (toolCoordinator == nullptr)
        return;

    if (hasValidSelection())
    {
        const auto tool =
            (int) editingToolForContentType (laneModel->lanes[(size_t) selectedLane].contentType);
        if (tool != toolCoordinator->activeToolIndex)
            toolCoordinator->setActiveTool (tool);
    }
    toolCoordinator->refreshActiveTool();
}

void CurveEditorController::setSelectedLane (int index)
{
    // Reselecting the current lane emits nothing. -1 is accepted as "none". No step is recorded
    // here.
    if (index < -1 || index >= laneModel->numLanes || index == selectedLane)
        return;

    selectedLane = index;
    if (toolCoordinator != nullptr)
    {
        // Index -1 has no lane whose type could pick a tool, so the tool is only refreshed.
        if (index >= 0)
            followSelectedLaneWithTool();
        else
            toolCoordinator->refreshActiveTool();
    }
    // The event pairs the index with the lane's id. The id is 0 when nothing is selected.
    laneSelectionChanged.emit ({ selectedLane, selectedLaneId() });
}

void CurveEditorController::setLaneAmplitude (int lane, double value)
{
    if (!laneModel->isValidLaneIndex (lane))
        return;
    laneModel->setLaneAmplitude (lane, value);
    laneAmplitudeChanged.emit ({ lane, laneModel->lanes[(size_t) lane].laneId, value });
}

void CurveEditorController::setLaneBlendDepth (int lane, double value)
{
    if (!laneModel->isValidLaneIndex (lane))
        return;
    laneModel->setLaneBlendDepth (lane, value);
    laneBlendDepthChanged.emit ({ lane, laneModel->lanes[(size_t) lane].laneId, value });
}

void CurveEditorController::setLaneModulationDepth (int lane, int slot, double value)
{
    // The slot must lie in 0 .. kNumModulationSlots-1. Otherwise the model is not touched and no
    // event is sent.
    if (!laneModel->isValidLaneIndex (lane) || slot < 0 || slot >= dsp_core::LaneMixer::kNumModulationSlots)
        return;
    laneModel->setLaneModulationDepth (lane, slot, value);
    laneModulationDepthChanged.emit ({ lane, laneModel->lanes[(size_t) lane].laneId, slot, value });
}

double CurveEditorController::getLaneModulationDepth (int lane, int slot) const
{
    // A bad lane or slot reads as 0.0, the same value as a cleared depth.
    if (!laneModel->isValidLaneIndex (lane) || slot < 0 || slot >= dsp_core::LaneMixer::kNumModulationSlots)
        return 0.0;
    return laneModel->lanes[(size_t) lane].modulationDepth[slot];
}

int CurveEditorController::addLane (int sourceLane)
{
    auto& model = *laneModel;
    // At kMaxLanes nothing is duplicated and applyChangeWithUndo is never reached.
    if (model.numLanes >= dsp_core::LaneMixer::kMaxLanes)
        return -1;
    // For example, with 3 lanes, -1 duplicates lane 2.
    if (sourceLane < 0)
        sourceLane = model.numLanes - 1;

    int newIndex = -1;
    int newId = 0;
    applyChangeWithUndo ("Duplicate Lane",
                         [&]
                         {
                             newIndex = model.duplicateLane (sourceLane);
                             if (newIndex >= 0)
                             {
                                 newId = model.lanes[(size_t) newIndex].laneId;
                                 // The selection is set inside the change so that the after
                                 // snapshot holds it. Undo then brings back the old selection
                                 // together with the old lane count.
                                 selectedLane = newIndex;
                             }
                         });
    // A refused duplicate leaves the captured state as it was and emits no events.
    if (newIndex < 0)
        return -1;

    // The tool follows the copy's content type before any subscriber hears of the new lane.
    followSelectedLaneWithTool();
    laneAdded.emit ({ newIndex, newId });
    laneCountChanged.emit ({ model.numLanes });
    laneSelectionChanged.emit ({ selectedLane, selectedLaneId() });
    // The model's current morph position is handed back through the processor's callback once the
    // lane count has grown.
    if (onMorphPositionChanged)
        onMorphPositionChanged (model.morphPosition);
    return newIndex;
}

void CurveEditorController::removeLane (int lane)
{
    auto& model = *laneModel;
    // Fewer than two lanes means the last lane would go, so the call is refused.
    if (model.numLanes < 2 || !model.isValidLaneIndex (lane))
        return;

    // The id is read now, because the slot no longer holds this lane after removal.
    const int removedId = model.lanes[(size_t) lane].laneId;
    applyChangeWithUndo ("Remove Lane",
                         [&]
                         {
                             // The selection is moved before the model removes the lane. Removing
                             // the selected lane selects its left neighbour: removing lane 0 keeps
                             // index 0, which is then the former lane 1. Removing a lane to the
                             // left shifts the selection down, for example selected 3, remove 1,
                             // giving 2.
                             if (lane == selectedLane)
                                 selectedLane = lane == 0 ? 0 : lane - 1;
                             else if (lane < selectedLane)
                                 --selectedLane;
                             model.removeLane (lane);
                             // The processor hears the new count from inside the change, so it
                             // happens within the same step.
                             if (onLaneCountChanged)
                                 onLaneCountChanged (model.numLanes);
                         });

    // With -1 selected there is no tool to follow and no selection event to send.
    if (hasValidSelection())
        followSelectedLaneWithTool();
    // The event carries the selection as it stands after the removal.
    laneRemoved.emit ({ lane, removedId, selectedLane });
    laneCountChanged.emit ({ model.numLanes });
    if (hasValidSelection())
        laneSelectionChanged.emit ({ selectedLane, selectedLaneId() });
}

void CurveEditorController::setLaneCustomName (int lane, const juce::String& name)
{
    if (!laneModel->isValidLaneIndex (lane))
        return;

    // Snapshots carry lane names, so a rename is a step of its own and undoing a removal or a load
    // brings the names back with the lanes.
    applyChangeWithUndo ("Rename Lane",
                         [&] { laneModel->lanes[(size_t) lane].customName = name.toStdString(); });
    // The event carries the name as passed.
    laneRenamed.emit ({ lane, name });
}

void CurveEditorController::soloLane (int lane)
{
    auto& model = *laneModel;
    if (!model.isValidLaneIndex (lane))
        return;

    // For example, with 4 lanes, soloing lane 2 sets the amplitudes to 0, 0, 1, 0 in one step.
    const int count = model.numLanes;
    applyChangeWithUndo ("Solo Lane",
                         [&]
                         {
                             // The lane model writes (and notifies) only what differs.
                             for (int i = 0; i < count; ++i)
                                 model.setLaneAmplitude (i, i == lane ? 1.0 : 0.0);
                         });
}

void CurveEditorController::setSelectedLaneHarmonic (int harmonic)
{
    // The harmonic must lie in 1 .. kMaxHarmonic. The lane keeps its current strength.
    if (!hasValidSelection() || harmonic < 1 || harmonic > dsp_core::LaneMixer::kMaxHarmonic)
        return;

    applyChangeWithUndo ("Set Lane Harmonic",
                         [&]
                         {
                             // The selection is read when the change runs, not when the call was
                             // made.
                             const int lane = selectedLane;
                             laneModel->setLaneHarmonic (lane, harmonic,
                                                         laneModel->lanes[(size_t) lane].harmonicStrength);
                         });
}

void CurveEditorController::setSelectedLaneHarmonicStrength (double strength)
{
    if (!hasValidSelection())
        return;
    const auto& lane = laneModel->lanes[(size_t) selectedLane];
    // Only generated harmonic lanes take a strength. The value is clamped to [-1, 1], so 1.5
    // becomes 1.0.
    if (lane.contentType != ContentType::Harmonic || lane.harmonicNumber < 1)
        return;

    applyChangeWithUndo ("Set Harmonic Strength",
                         [&] {
                             laneModel->setLaneHarmonic (selectedLane, lane.harmonicNumber,
                                                         std::clamp (strength, -1.0, 1.0));
                         });
}

void CurveEditorController::loadCurveDataIntoSelectedLane (std::vector<double> curve,
                                                           const juce::String& sourcePath)
{
    // An empty curve is refused before any step opens.
    if (curve.empty() || !hasValidSelection())
        return;

    applyChangeWithUndo ("Load Preset into Lane",
                         [&]
                         {
                             const int index = selectedLane;
                             auto& lane = laneModel->lanes[(size_t) index];
                             // The table is set first. The type switches to Preset before
                             // notifyStructureChanged, so listeners see the new type.
                             laneModel->setLaneCurve (index, curve);
                             lane.contentType = ContentType::Preset;
                             laneModel->notifyStructureChanged();
                             lane.presetSourcePath = sourcePath.toStdString();
                         });
}

void CurveEditorController::clearAllMorphDestinations()
{
    // All lanes lose their blend depth in one step.
    applyChangeWithUndo ("Clear All Morph Destinations",
                         [&]
                         {
                             for (int i = 0; i < laneModel->numLanes; ++i)
                                 laneModel->setLaneBlendDepth (i, 0.0);
                         });
}

void CurveEditorController::clearAllLaneModulationDepths (int slot)
{
    // All lanes' depths in the given slot are zeroed as one step.
    applyChangeWithUndo ("Clear All Modulation Destinations",
                         [&]
                         {
                             for (int i = 0; i < laneModel->numLanes; ++i)
                                 laneModel->setLaneModulationDepth (i, slot, 0.0);
                         });
}

void CurveEditorController::setEditingToolForUser (int tool, const juce::String& stepName)
{
    // Without a coordinator there is no tool to switch, and no step is recorded.
    if (toolCoordinator == nullptr)
        return;

    // The tool is part of the snapshot, so the switch becomes a step of its own.
    applyChangeWithUndo (stepName,
                         [&]
                         {
                             // While a restore is pending, the user switch is skipped. The restore
                             // sets the tool itself.
                             if (tool != toolCoordinator->activeToolIndex && !restoring)
                                 toolCoordinator->switchToolForUser (tool);
                         });
}

void CurveEditorController::initializePreset()
{
    // This path does not go through applyChangeWithUndo, so it captures its own before snapshot
    // ahead of any change.
    auto before = captureSnapshot();
    before.actionName = "Before Initialize Preset";

    laneModel->initializeDefaultLanes();
    laneModel->notifyStructureChanged();
    // The grid goes back to the coarse size and snapping is turned off.
    gridSettings->gridSize = 0.25;
    gridSettings->snapToGrid = false;
    // The brush parameters are value-initialised to their defaults.
    brushSettings->parameters = {};
    currentPresetPath = {};

    if (toolCoordinator != nullptr)
    {
        // Harmonic is the tool after initialisation. It is set when it differs from the active
        // tool and refreshed otherwise.
        const auto harmonic = (int) EditingTool::Harmonic;
        if (toolCoordinator->activeToolIndex != harmonic)
            toolCoordinator->setActiveTool (harmonic);
        else
            toolCoordinator->refreshActiveTool();
    }

    // The event is sent only when a lane was selected before.
    if (selectedLane != -1)
    {
        selectedLane = -1;
        laneSelectionChanged.emit ({ -1, 0 });
    }

    auto after = captureSnapshot();
    after.actionName = "Initialize Preset";
    // Equal snapshots send no events and push no command.
    if (after == before)
        return;

    // The spline event reports whether the Spline tool is active and carries no anchors.
    splineChanged.emit ({ after.activeTool == (int) EditingTool::Spline, {} });
    harmonicsChanged.emit ({ after.laneAmplitudes });
    settingsChanged.emit ({ after.snapToGrid, after.gridSize, isOddSymmetryEnabled() });
    notifySymmetrySettingsListeners();
    currentPresetPathChanged.emit ({ {} });
    laneCountChanged.emit ({ laneModel->numLanes });

    // Without an undo manager the reset still applies but leaves no step.
    if (undoManager != nullptr)
    {
        // No new transaction: the caller's open one (the processor's "Initialize Preset") takes it.
        undoManager->perform (new TransferFunctionStateCommand (*this, std::move (before), std::move (after),
                                                                "Initialize Preset"));
        notifyUndoStateChanged();
    }
}
} // namespace transfer_function_editor::Controllers
