#pragma once

#include <juce_core/juce_core.h>

namespace plugin_core
{
// The impulse-response files of a folder tree: every regular file whose name ends in ".wav" (in any
// case) in the folder and its sub-folders, symbolic links followed, in natural order of the full
// paths (digit runs compared by value). A folder reached by several paths (a link to a folder of the
// tree, or back up to the folder itself) is walked once, under the first path the walk meets, so no
// loop of links makes the walk endless and no file is listed twice through them. A folder that does
// not exist gives nothing.
juce::Array<juce::File> listImpulseResponseFiles (const juce::File& folder);

// The first file of that list, found without walking the rest of the tree: only the folders whose
// paths can still come first are entered. An empty file when there is none.
juce::File firstImpulseResponseFile (const juce::File& folder);
} // namespace plugin_core
