/*
 * Wraps a before and an after snapshot as one undo step, which hands one of the two to the
 * coordinator to restore on each undo or redo.
 */
#include "plugin/CompositeSnapshotCommand.h"

#include "plugin/UndoCoordinator.h"

namespace plugin_undo
{
CompositeSnapshotCommand::CompositeSnapshotCommand (UndoCoordinator& owner, CompositeSnapshot beforeChange,
                                                    CompositeSnapshot afterChange, juce::String stepName)
    : coordinator (owner)
    , before (std::move (beforeChange))
    , after (std::move (afterChange))
    , name (std::move (stepName))
{
}

bool CompositeSnapshotCommand::perform()
{
    // The first perform comes as the step is recorded, when the change is already applied;
    // restoring `after` then would apply it a second time.
    if (skipFirstPerform)
    {
        skipFirstPerform = false;
        return true;
    }
    coordinator.restoreSnapshot (after);
    return true;
}

bool CompositeSnapshotCommand::undo()
{
    coordinator.restoreSnapshot (before);
    return true;
}

int CompositeSnapshotCommand::getSizeInUnits()
{
    // The step weighs one unit per target curve it holds, so a snapshot with no targets weighs 0.
    return static_cast<int> (after.targetSnapshots.size());
}
} // namespace plugin_undo
