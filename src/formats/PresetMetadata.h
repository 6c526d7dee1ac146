#pragma once

#include <juce_core/juce_core.h>

namespace plugin_preset
{
// What the preset library shows of a full-patch preset without loading it.
struct PresetMetadata
{
    juce::String name;
    juce::String description;
    juce::String tags; // comma-separated
    juce::String artist;
    juce::String createdAt; // ISO 8601
    // From the "LaneMixer" child: -1 without one; a child without the property means one lane, Blend.
    int numLanes = -1;
    int mixerMode = -1;

    bool operator== (const PresetMetadata&) const = default;
};

// Reads the metadata of a full-patch preset (".kxdpreset") from its bytes. Bytes that do not hold a
// full patch give the empty record; nothing else can fail. The bytes may come from a download and
// are checked before they are parsed.
PresetMetadata readMetadata (const void* data, size_t numBytes);
} // namespace plugin_preset
