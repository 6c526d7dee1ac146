/*
 * Wraps a curve edit as an undo-manager action that switches the controller between two stored
 * snapshots.
 */
#include "editing/TransferFunctionStateCommand.h"

#include "editing/CurveEditorController.h"

#include <utility>

namespace transfer_function_editor::Controllers
{
TransferFunctionStateCommand::TransferFunctionStateCommand (CurveEditorController& owner,
                                                            Snapshot beforeState, Snapshot afterState,
                                                            juce::String stepName, bool skipFirstPerform)
    : controller (&owner)
    , before (std::move (beforeState))
    , after (std::move (afterState))
    , name (std::move (stepName))
    , skipNextPerform (skipFirstPerform)
{
}

bool TransferFunctionStateCommand::perform()
{
    // The flag is cleared on the first perform, so every later redo restores the after snapshot.
    if (skipNextPerform)
    {
        skipNextPerform = false;
        return true;
    }
    // The restore is marked as an undo or redo, not as a fresh edit.
    controller->restoreSnapshot (after, plugin_core::ApplyReason::UndoRedo);
    return true;
}

bool TransferFunctionStateCommand::undo()
{
    // Undo always succeeds and restores the before state in full.
    controller->restoreSnapshot (before, plugin_core::ApplyReason::UndoRedo);
    return true;
}
} // namespace transfer_function_editor::Controllers
