/*
 * Reads a preset's display metadata from raw bytes without building its lanes. The bytes are
 * outlined with only the "metadata" and "LaneMixer" children kept, and the root must have type
 * "KXDPreset". Text properties go through untrustedText, and the lane count and mixer mode through
 * a converter that tolerates odd types.
 */
#include "formats/PresetMetadata.h"

#include "formats/UntrustedValueTreeReader.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cmath>
#include <limits>

namespace plugin_preset
{
namespace
{
// Only ints, int64s, bools and finite doubles within int range are converted: 3.7 gives 3, while
// 1e12, NaN or text give the fallback.
int intPropertyOr (const juce::ValueTree& tree, const char* name, int fallback)
{
    const auto* value = tree.getPropertyPointer (juce::Identifier (name));
    if (value == nullptr)
        return fallback;
    if (value->isInt() || value->isInt64() || value->isBool())
        return static_cast<int> (*value);
    if (value->isDouble())
    {
        const double d = *value;
        if (std::isfinite (d) && d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max())
            return static_cast<int> (d);
    }
    return fallback;
}

juce::String stringProperty (const juce::ValueTree& tree, const char* name)
{
    // A missing property reads as void; NaN or infinity gives empty text.
    return untrustedText (tree.getProperty (juce::Identifier (name)));
}
} // namespace

PresetMetadata readMetadata (const void* data, size_t numBytes)
{
    PresetMetadata result;
    // The lanes are not built: a preset's lane tree can be most of its size.
    static const std::vector<juce::Identifier> wanted { "metadata", "LaneMixer" };
    const auto root = readUntrustedValueTreeOutline (data, numBytes, wanted);
    // Invalid bytes or another root type leave the default record, with numLanes and mixerMode at
    // -1.
    if (!root.isValid() || !root.hasType ("KXDPreset"))
        return result;

    if (const auto meta = root.getChildWithName ("metadata"); meta.isValid())
    {
        result.name = stringProperty (meta, "name");
        result.description = stringProperty (meta, "description");
        result.tags = stringProperty (meta, "tags");
        result.artist = stringProperty (meta, "artist");
        result.createdAt = stringProperty (meta, "createdAt");
    }

    if (const auto lanes = root.getChildWithName ("LaneMixer"); lanes.isValid())
    {
        // A child present without these properties means one lane and mode 0.
        result.numLanes = intPropertyOr (lanes, "numLanes", 1);
        result.mixerMode = intPropertyOr (lanes, "mixerMode", 0);
    }
    return result;
}
} // namespace plugin_preset
