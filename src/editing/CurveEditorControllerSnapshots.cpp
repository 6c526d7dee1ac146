/*
 * Copies the controller's and the lane model's state into a Snapshot and applies one back. Capture
 * puts lane tables into the content store and keeps their hashes, along with each lane's metadata.
 * Restore first picks one of three lane paths by the snapshot's version. It then restores the
 * grid, brush, path, selection, mixer mode and tool. It emits events only for what changed, except
 * for the per-lane parameters, which it always sends. Finally it posts a call that clears the
 * restoring flag. restoreGeneration makes sure only the latest restore's call does so.
 */
#include "editing/CurveEditorController.h"

#include "editing/EditingTool.h"
#include "editing/ToolCoordinatorInterface.h"

#include <algorithm>

namespace transfer_function_editor::Controllers
{
namespace
{
using ContentType = dsp_core::LaneMixer::ContentType;
using MixerMode = dsp_core::LaneMixer::MixerMode;

// Snapshots before this version kept 41 lanes with fixed ids and no per-lane depths.
constexpr int kFirstLaneListVersion = 13;
// Versions from 11 up to 12 take the batched legacy path. Anything older takes the oldest path.
constexpr int kFirstBatchedVersion = 11;
// In snapshots below this version, a stored Harmonic tool index is read as Paint.
constexpr int kFirstVersionWithHarmonicTool = 12;
constexpr int kLegacyLaneCount = 41;

juce::String toJuceString (const std::string& text)
{
    // The explicit length makes the conversion read every byte of the std::string.
    return juce::String::fromUTF8 (text.data(), (int) text.size());
}

// Lanes of this kind store no table. A restore rebuilds them from the harmonic number and
// strength.
bool isGeneratedHarmonic (int contentType, int harmonicNumber)
{
    return contentType == (int) ContentType::Harmonic && harmonicNumber >= 1;
}
} // namespace

Snapshot CurveEditorController::captureSnapshot() const
{
    Snapshot snapshot;
    snapshot.timestampMs = juce::Time::currentTimeMillis();

    const auto& model = *laneModel;
    const int count = model.numLanes;
    snapshot.laneAmplitudes.reserve ((size_t) count);
    for (int i = 0; i < count; ++i)
        snapshot.laneAmplitudes.push_back (model.lanes[(size_t) i].amplitude);

    snapshot.gridSize = gridSettings->gridSize;
    snapshot.snapToGrid = gridSettings->snapToGrid;
    snapshot.brushParameters = brushSettings->parameters;
    snapshot.currentPresetPath = currentPresetPath;
    // With no valid selection, the equation text keeps its default.
    if (model.isValidLaneIndex (selectedLane))
        snapshot.equationText = toJuceString (model.lanes[(size_t) selectedLane].equationText);
    snapshot.selectedLane = selectedLane;
    // Without a coordinator the tool is recorded as 0.
    snapshot.activeTool = toolCoordinator != nullptr ? toolCoordinator->activeToolIndex : 0;
    // Lane 0's table is always stored as the base curve, which the two older restore paths read.
    snapshot.baseCurveHash = contentStore->store (model.lanes[0].table);

    snapshot.numLanes = count;
    snapshot.lanes.reserve ((size_t) count);
    int largestId = 0;
    for (int i = 0; i < count; ++i)
    {
        const auto& lane = model.lanes[(size_t) i];
        LaneSnapshot record;
        record.laneId = lane.laneId;
        record.contentType = (int) lane.contentType;
        record.harmonicNumber = lane.harmonicNumber;
        record.equationText = toJuceString (lane.equationText);
        record.presetSourcePath = toJuceString (lane.presetSourcePath);
        record.customName = toJuceString (lane.customName);
        record.anchors = lane.anchors;
        record.oddSymmetry = lane.oddSymmetryEnabled;
        record.blendDepth = lane.blendDepth;
        record.modulationDepthSlot1 = lane.modulationDepth[0];
        record.modulationDepthSlot2 = lane.modulationDepth[1];
        record.harmonicStrength = lane.harmonicStrength;
        // Hash 0 marks a generated harmonic whose table is rebuilt on restore.
        record.contentHash = isGeneratedHarmonic (record.contentType, record.harmonicNumber)
                                 ? 0
                                 : contentStore->store (lane.table);
        largestId = std::max (largestId, lane.laneId);
        snapshot.lanes.push_back (std::move (record));
    }
    // One past the largest id. For example, ids 0, 3 and 7 give 8.
    snapshot.nextLaneId = largestId + 1;

    // The processor's callback is preferred over the model's stored mode.
    snapshot.mixerMode = getMixerModeCallback ? (int) getMixerModeCallback() : (int) model.mixerMode.load();
    return snapshot;
}

void CurveEditorController::restoreSnapshot (const Snapshot& snapshot, plugin_core::ApplyReason)
{
    // Set before any change, so edits made during the restore can see it.
    restoring = true;

    int tool = snapshot.activeTool;
    // The tool remap is done up front so that both the coordinator and the spline event use the
    // mapped value.
    if (snapshot.version < kFirstVersionWithHarmonicTool && tool == (int) EditingTool::Harmonic)
        tool = (int) EditingTool::Paint;

    auto& model = *laneModel;
    // Ids and names are recorded before the lanes change. Afterwards they are compared so that
    // count and rename events go out only for real differences.
    const int countBefore = model.numLanes;
    std::vector<int> idsBefore;
    std::vector<std::string> namesBefore;
    for (int i = 0; i < countBefore; ++i)
    {
        idsBefore.push_back (model.lanes[(size_t) i].laneId);
        namesBefore.push_back (model.lanes[(size_t) i].customName);
    }

    // Read before the lanes change, so that undoing a symmetry toggle on the selected lane is
    // noticed too, not only a change of selection.
    const bool symmetryBefore = isOddSymmetryEnabled();

    if (snapshot.version >= kFirstLaneListVersion)
        restoreLanes (snapshot);
    else if (snapshot.version >= kFirstBatchedVersion)
        restoreLegacyLanes (snapshot);
    else
        restoreOldestLanes (snapshot);
    // A restore that keeps the lane count adds no lane, so nothing else moves the counter past the
    // ids it brought back (initialising, for one, set it back to ten).
    model.raiseNextLaneId (snapshot.nextLaneId);

    // Grid, brush and path are taken from the snapshot as stored, with no clamping.
    gridSettings->gridSize = snapshot.gridSize;
    gridSettings->snapToGrid = snapshot.snapToGrid;
    brushSettings->parameters = snapshot.brushParameters;

    const bool pathChanged = snapshot.currentPresetPath != currentPresetPath;
    currentPresetPath = snapshot.currentPresetPath;

    const int count = model.numLanes;
    const int previousSelection = selectedLane;
    // For example, a stored selection of 5 with 3 lanes becomes 2. -1 stays -1.
    selectedLane = std::clamp (snapshot.selectedLane, -1, count - 1);
    const bool selectionChanged = selectedLane != previousSelection;

    if (isOddSymmetryEnabled() != symmetryBefore)
        notifySymmetrySettingsListeners();

    // The mode is changed through the processor, and only when it differs.
    if (setMixerModeCallback && snapshot.mixerMode != (int) model.mixerMode.load())
        setMixerModeCallback ((MixerMode) snapshot.mixerMode);

    if (toolCoordinator != nullptr)
    {
        if (tool != toolCoordinator->activeToolIndex)
            toolCoordinator->setActiveTool (tool);
        else
            toolCoordinator->refreshActiveTool();
    }

    harmonicsChanged.emit ({ snapshot.laneAmplitudes });

    tfe::events::SplineChanged spline;
    // The anchors come from the record at the snapshot's own selection, checked against its record
    // count, not from the clamped selection.
    if (tool == (int) EditingTool::Spline && snapshot.selectedLane >= 0
        && snapshot.selectedLane < (int) snapshot.lanes.size())
        spline = { true, snapshot.lanes[(size_t) snapshot.selectedLane].anchors };
    splineChanged.emit (spline);

    // The symmetry flag is read again after the lanes changed.
    settingsChanged.emit ({ snapshot.snapToGrid, snapshot.gridSize, isOddSymmetryEnabled() });
    equationTextChanged.emit ({ snapshot.equationText });

    if (pathChanged)
        currentPresetPathChanged.emit ({ currentPresetPath });

    if (selectionChanged)
        laneSelectionChanged.emit ({ selectedLane, model.isValidLaneIndex (selectedLane)
                                                       ? model.lanes[(size_t) selectedLane].laneId
                                                       : 0 });

    // The same count with different ids still counts as changed, for example when a duplicate is
    // undone and another lane is added.
    bool idsChanged = count != countBefore;
    for (int i = 0; i < count && !idsChanged; ++i)
        idsChanged = model.lanes[(size_t) i].laneId != idsBefore[(size_t) i];
    if (idsChanged)
        laneCountChanged.emit ({ count });
    // Rename events are sent only for indices that existed both before and after.
    for (int i = 0; i < std::min (count, countBefore); ++i)
        if (model.lanes[(size_t) i].customName != namesBefore[(size_t) i])
            laneRenamed.emit ({ i, toJuceString (model.lanes[(size_t) i].customName) });

    emitLaneParameters();
    // Comes last, so the flag stays raised through every emit above.
    postRestoreFinished();
}

void CurveEditorController::restoreLanes (const Snapshot& snapshot)
{
    auto& model = *laneModel;
    // Held for the whole lane restore so the model's changes are batched, unlike
    // restoreOldestLanes, where each change notifies on its own.
    const dsp_core::LaneMixer::BatchScope batch (model);

    // For example, a stored count of 0 becomes 1.
    const int target = std::clamp (snapshot.numLanes, 1, dsp_core::LaneMixer::kMaxLanes);
    // Lanes are removed from the end, never below one.
    for (int i = model.numLanes - 1; i >= target && model.numLanes > 1; --i)
        model.removeLane (i);
    // Stops early if the model refuses to add a lane.
    while (model.numLanes < target)
        if (model.addLane() < 0)
            break;

    // Lanes beyond the stored records keep the content that addLane gave them.
    const int restored = std::min ({ (int) snapshot.lanes.size(), target, (int) model.numLanes });
    for (int i = 0; i < restored; ++i)
        restoreLaneContent (i, snapshot.lanes[(size_t) i], true);

    restoreAmplitudes (snapshot);

    for (int i = 0; i < restored; ++i)
    {
        const auto& record = snapshot.lanes[(size_t) i];
        // Names and depths are written for restored lanes only.
        model.lanes[(size_t) i].customName = record.customName.toStdString();
        model.setLaneBlendDepth (i, record.blendDepth);
        model.setLaneModulationDepth (i, 0, record.modulationDepthSlot1);
        model.setLaneModulationDepth (i, 1, record.modulationDepthSlot2);
    }
}

void CurveEditorController::restoreLegacyLanes (const Snapshot& snapshot)
{
    auto& model = *laneModel;
    const dsp_core::LaneMixer::BatchScope batch (model);

    // Legacy snapshots always become 41 lanes. Their ids are then reset to their indices.
    while (model.numLanes < kLegacyLaneCount)
        if (model.addLane() < 0)
            break;
    for (int i = model.numLanes - 1; i >= kLegacyLaneCount; --i)
        model.removeLane (i);
    for (int i = 0; i < model.numLanes; ++i)
        model.lanes[(size_t) i].laneId = i;

    // Stored records beyond the lane count are ignored.
    const int restored = std::min ((int) snapshot.lanes.size(), (int) model.numLanes);
    for (int i = 0; i < restored; ++i)
        restoreLaneContent (i, snapshot.lanes[(size_t) i], false);

    restoreAmplitudes (snapshot);
    // These snapshots stored no depths, so all of them are zeroed.
    clearAllDepths();
    // When the store holds it, the base curve then overwrites lane 0's table.
    restoreBaseCurve (snapshot);
}

// The lane structure is left as it is. Only amplitudes, depths and lane 0's table change.
void CurveEditorController::restoreOldestLanes (const Snapshot& snapshot)
{
    // Each change notifies on its own: these snapshots predate batching.
    restoreAmplitudes (snapshot);
    clearAllDepths();
    restoreBaseCurve (snapshot);
}

void CurveEditorController::restoreLaneContent (int laneIndex, const LaneSnapshot& record,
                                                bool takeIdAndStrength)
{
    auto& model = *laneModel;
    auto& lane = model.lanes[(size_t) laneIndex];
    // The legacy path passes false. The ids keep their index values and a rebuilt harmonic gets
    // strength 1.0.
    if (takeIdAndStrength)
        lane.laneId = record.laneId;

    // Stored types outside Harmonic .. Preset are pinned to the nearer end.
    const int contentType =
        std::clamp (record.contentType, (int) ContentType::Harmonic, (int) ContentType::Preset);
    // A non-zero hash loads the table from the store. A generated harmonic is rebuilt. Any other
    // record with hash 0 leaves the table untouched.
    if (record.contentHash != 0)
    {
        // A curve the store does not hold leaves the lane's table as it is.
        if (const auto curve = contentStore->lookup (record.contentHash))
            model.setLaneCurve (laneIndex, *curve);
    }
    else if (isGeneratedHarmonic (contentType, record.harmonicNumber))
    {
        model.setLaneHarmonic (laneIndex, record.harmonicNumber,
                               takeIdAndStrength ? record.harmonicStrength : 1.0);
    }

    // The type and metadata are written after the table calls, so the lane ends with the record's
    // values.
    lane.contentType = (ContentType) contentType;
    lane.harmonicNumber = record.harmonicNumber;
    lane.anchors = record.anchors;
    lane.equationText = record.equationText.toStdString();
    lane.presetSourcePath = record.presetSourcePath.toStdString();
    lane.oddSymmetryEnabled = record.oddSymmetry;
    if (takeIdAndStrength)
        lane.harmonicStrength = record.harmonicStrength;
}

void CurveEditorController::restoreAmplitudes (const Snapshot& snapshot)
{
    auto& model = *laneModel;
    // Only the shorter of the two lengths is used, and only amplitudes that differ are written.
    const int count = std::min ((int) snapshot.laneAmplitudes.size(), (int) model.numLanes);
    for (int i = 0; i < count; ++i)
        if (model.lanes[(size_t) i].amplitude != snapshot.laneAmplitudes[(size_t) i])
            model.setLaneAmplitude (i, snapshot.laneAmplitudes[(size_t) i]);
}

void CurveEditorController::restoreBaseCurve (const Snapshot& snapshot)
{
    // A hash the store does not hold leaves lane 0 unchanged.
    if (const auto curve = contentStore->lookup (snapshot.baseCurveHash))
        laneModel->setLaneCurve (0, *curve);
}

// Every lane's blend depth and every modulation slot are set to zero.
void CurveEditorController::clearAllDepths()
{
    auto& model = *laneModel;
    for (int i = 0; i < model.numLanes; ++i)
    {
        model.setLaneBlendDepth (i, 0.0);
        for (int slot = 0; slot < dsp_core::LaneMixer::kNumModulationSlots; ++slot)
            model.setLaneModulationDepth (i, slot, 0.0);
    }
}

// Sent for every lane whether or not it changed, so views match the restored values.
void CurveEditorController::emitLaneParameters()
{
    const auto& model = *laneModel;
    for (int i = 0; i < model.numLanes; ++i)
    {
        const auto& lane = model.lanes[(size_t) i];
        laneAmplitudeChanged.emit ({ i, lane.laneId, lane.amplitude });
        laneBlendDepthChanged.emit ({ i, lane.laneId, lane.blendDepth });
        for (int slot = 0; slot < dsp_core::LaneMixer::kNumModulationSlots; ++slot)
            laneModulationDepthChanged.emit ({ i, lane.laneId, slot, lane.modulationDepth[slot] });
    }
}

void CurveEditorController::postRestoreFinished()
{
    // Only the last restore's call clears the flag; a call that runs after the controller is gone
    // does nothing.
    const auto generation = ++restoreGeneration;
    juce::MessageManager::callAsync (
        [weakSelf = juce::WeakReference<CurveEditorController> (this), generation]
        {
            // The weak reference is null once the controller is gone.
            if (auto* self = weakSelf.get(); self != nullptr && self->restoreGeneration == generation)
                self->restoring = false;
        });
}
} // namespace transfer_function_editor::Controllers
