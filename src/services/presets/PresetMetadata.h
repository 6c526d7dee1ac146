#pragma once

#include <juce_core/juce_core.h>

namespace Service
{
// The metadata record of a transfer-function preset; every text is empty when the file has none.
struct PresetMetadata
{
    juce::String name;
    juce::String artist;
    juce::String tags; // one text, tags separated by commas
    juce::String description;
    juce::String remoteSlug;

    bool operator== (const PresetMetadata&) const = default;
};
} // namespace Service
