#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace Service
{
// Says whether a regular file found in the tree belongs to the list (by its name, say).
using TreeFileFilter = std::function<bool (const juce::File&)>;

// The files of a folder tree that `accepts` takes: regular files only (a FIFO or a device under a
// matching name is left out), in the folder and its sub-folders, symbolic links followed, in natural
// order of the full paths (digit runs compared by value). A folder reached by several paths (a link
// to a folder of the tree, a chain of links back up to the folder itself) is walked once, under the
// first path the walk meets, so no arrangement of links makes the walk endless or lists a file twice
// through them. A folder that does not exist gives nothing.
juce::Array<juce::File> listFilesInTree (const juce::File& folder, const TreeFileFilter& accepts);

// The first file of that list, found without walking the rest of the tree: only the folders whose
// paths can still come first are entered. An empty file when there is none.
juce::File firstFileInTree (const juce::File& folder, const TreeFileFilter& accepts);
} // namespace Service
