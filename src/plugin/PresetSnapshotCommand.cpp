/*
 * Carries out a curve-preset undo step by restoring whole controller snapshots and the preset path
 * of each side. perform restores the after snapshot unless skipFirstPerform is set, and undo
 * restores the before snapshot. Both then go through applyPath, which sets the controller's path
 * and calls the optional callback.
 */
#include "plugin/PresetSnapshotCommand.h"

#include "editing/CurveEditorController.h"

namespace Commands
{
PresetSnapshotCommand::PresetSnapshotCommand (transfer_function_editor::Controllers::CurveEditorController& c,
                                              transfer_function_editor::Snapshot beforeChange,
                                              transfer_function_editor::Snapshot afterChange,
                                              juce::String pathBefore, juce::String pathAfter,
                                              std::function<void (const juce::String&)> pathApplied)
    : controller (c)
    , before (std::move (beforeChange))
    , after (std::move (afterChange))
    , beforePath (std::move (pathBefore))
    , afterPath (std::move (pathAfter))
    , onPathApplied (std::move (pathApplied))
{
}

bool PresetSnapshotCommand::perform()
{
    // The flag is cleared here, so every later redo restores the after snapshot.
    if (skipFirstPerform)
        skipFirstPerform = false;
    else
        controller.restoreSnapshot (after, plugin_core::ApplyReason::UndoRedo);
    applyPath (afterPath);
    return true;
}

bool PresetSnapshotCommand::undo()
{
    controller.restoreSnapshot (before, plugin_core::ApplyReason::UndoRedo);
    applyPath (beforePath);
    return true;
}

void PresetSnapshotCommand::applyPath (const juce::String& path)
{
    controller.setCurrentPresetPath (path);
    // The callback is optional and receives whichever path was just applied.
    if (onPathApplied)
        onPathApplied (path);
}
} // namespace Commands
