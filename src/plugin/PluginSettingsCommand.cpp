/*
 * Runs the stored redo or undo function with true and skips an empty one. Both calls report
 * success, so the undo manager keeps the step.
 */
#include "plugin/PluginSettingsCommand.h"

namespace Commands
{
PluginSettingsCommand::PluginSettingsCommand (juce::String stepName, Apply redo, Apply undo)
    : name (std::move (stepName))
    , redoFunction (std::move (redo))
    , undoFunction (std::move (undo))
{
}

bool PluginSettingsCommand::perform()
{
    if (redoFunction)
        redoFunction (true);
    return true;
}

bool PluginSettingsCommand::undo()
{
    if (undoFunction)
        undoFunction (true);
    return true;
}
} // namespace Commands
