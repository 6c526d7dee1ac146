#pragma once

#include <juce_core/juce_core.h>

namespace Service
{
// The user's trash as desktop file managers keep it: "$XDG_DATA_HOME/Trash" (by default
// "~/.local/share/Trash"), with its "files" and "info" folders.
juce::File freedesktopTrashFolder();

// Moves the file into the trash so that a file manager can restore it: "files" and "info" are made
// when missing, "info/<name>.trashinfo" records the original path and the deletion time, and the
// file is renamed into "files" under that same free name. A file that cannot be renamed there (it
// lies on another file system, or the folders are not writable) stays where it is, the record is
// removed again, and the result is false: the file is never deleted outright.
bool moveToFreedesktopTrash (const juce::File& file);
} // namespace Service
