/*
 * Records editor changes as undo steps built from before and after snapshots. A change is either
 * wrapped whole in applyChangeWithUndo or bracketed by beginEdit and then commitEdit or
 * cancelEdit, which share beforeSnapshot and editInProgress. Steps are skipped when the two
 * snapshots compare equal. applyChangeWithUndo also announces one-shot differences, and each
 * recorded step, undo or redo notifies the undo state listeners.
 */
#include "editing/CurveEditorController.h"

#include "editing/EditingTool.h"
#include "editing/ToolCoordinatorInterface.h"
#include "editing/TransferFunctionStateCommand.h"

namespace transfer_function_editor::Controllers
{
void CurveEditorController::beginEdit()
{
    editInProgress = true;
    beforeSnapshot = captureSnapshot();
}

void CurveEditorController::commitEdit (const juce::String& stepName)
{
    editInProgress = false;
    auto after = captureSnapshot();
    // beforeSnapshot is emptied so a stale snapshot cannot carry into the next edit.
    auto before = std::exchange (beforeSnapshot, Snapshot {});
    if (after == before)
        return;

    // The name is set after the comparison, so two states that differ only in name still count as
    // equal.
    after.actionName = stepName;
    recordStep (stepName, std::move (before), std::move (after));
}

void CurveEditorController::cancelEdit()
{
    editInProgress = false;
    const auto before = std::exchange (beforeSnapshot, Snapshot {});
    // The state is rolled back to the snapshot taken at beginEdit, and no undo step is recorded.
    restoreSnapshot (before, plugin_core::ApplyReason::UndoRedo);
}

void CurveEditorController::applyChangeWithUndo (const juce::String& stepName,
                                                 const std::function<void()>& change)
{
    auto before = captureSnapshot();
    if (change)
        change();
    auto after = captureSnapshot();
    // The name is set on after before the comparison, so the comparison includes it.
    after.actionName = stepName;
    if (after == before)
        return;

    // Differences are announced before recording, and they are announced even when no undo manager
    // exists.
    emitOneShotDifferences (before, after);
    recordStep (stepName, std::move (before), std::move (after));
}

void CurveEditorController::emitOneShotDifferences (const Snapshot& before, const Snapshot& after)
{
    // Exact comparisons here: any change a view could show is announced.
    if (before.laneAmplitudes != after.laneAmplitudes)
        harmonicsChanged.emit ({ after.laneAmplitudes });

    const auto spline = (int) EditingTool::Spline;
    // Fires only when the spline tool is entered or left. Anchors are attached only on entering,
    // and only for a valid selected lane.
    if ((before.activeTool == spline) != (after.activeTool == spline))
    {
        tfe::events::SplineChanged event { after.activeTool == spline, {} };
        if (event.splineToolActive && after.selectedLane >= 0
            && after.selectedLane < (int) after.lanes.size())
            event.anchors = after.lanes[(size_t) after.selectedLane].anchors;
        splineChanged.emit (event);
    }

    if (before.snapToGrid != after.snapToGrid || before.gridSize != after.gridSize)
        settingsChanged.emit ({ after.snapToGrid, after.gridSize, isOddSymmetryEnabled() });

    if (before.equationText != after.equationText)
        equationTextChanged.emit ({ after.equationText });

    if (before.currentPresetPath != after.currentPresetPath)
        currentPresetPathChanged.emit ({ after.currentPresetPath });
}

void CurveEditorController::recordStep (const juce::String& stepName, Snapshot before, Snapshot after)
{
    if (undoManager == nullptr)
        return;

    // The step opens its own transaction, so it never merges into an earlier one.
    undoManager->beginNewTransaction (stepName);
    undoManager->perform (
        new TransferFunctionStateCommand (*this, std::move (before), std::move (after), stepName));
    // A later action must not join this step.
    undoManager->beginNewTransaction();
    notifyUndoStateChanged();
}

bool CurveEditorController::canUndo() const
{
    return undoManager != nullptr && undoManager->canUndo();
}

bool CurveEditorController::canRedo() const
{
    return undoManager != nullptr && undoManager->canRedo();
}

juce::String CurveEditorController::getUndoDescription() const
{
    return canUndo() ? undoManager->getUndoDescription() : juce::String();
}

juce::String CurveEditorController::getRedoDescription() const
{
    return canRedo() ? undoManager->getRedoDescription() : juce::String();
}

void CurveEditorController::undo()
{
    // A stroke still held becomes its own step first, so the undo takes back the stroke itself and
    // the history never holds a step whose "before" came from a state the undo left.
    if (toolCoordinator != nullptr)
        toolCoordinator->finishOpenStroke();
    // Listeners are notified only when the undo manager reports that a step was actually undone.
    if (undoManager != nullptr && undoManager->undo())
        notifyUndoStateChanged();
}

void CurveEditorController::redo()
{
    if (toolCoordinator != nullptr)
        toolCoordinator->finishOpenStroke();
    if (undoManager != nullptr && undoManager->redo())
        notifyUndoStateChanged();
}

void CurveEditorController::notifyUndoStateChanged()
{
    undoStateChanged.emit ({ canUndo(), canRedo(), getUndoDescription(), getRedoDescription() });
}
} // namespace transfer_function_editor::Controllers
