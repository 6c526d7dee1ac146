/*
 * Two snapshots are equal when their counts, preset path, mixer mode and impulse response match
 * and every target curve in this one has an equal curve under the same name in the other.
 */
#include "plugin/CompositeSnapshot.h"

namespace plugin_undo
{
bool CompositeSnapshot::operator== (const CompositeSnapshot& other) const
{
    // Because the sizes are checked first, finding each of this map's keys in the other map is
    // enough to show that both maps hold the same names.
    if (targetSnapshots.size() != other.targetSnapshots.size() || pluginPresetPath != other.pluginPresetPath
        || mixerMode != other.mixerMode || hasIrPath != other.hasIrPath || irPath != other.irPath)
        return false;

    for (const auto& [name, snapshot] : targetSnapshots)
    {
        const auto match = other.targetSnapshots.find (name);
        if (match == other.targetSnapshots.end() || !(snapshot == match->second))
            return false;
    }
    return true;
}
} // namespace plugin_undo
