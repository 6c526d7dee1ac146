#pragma once

#include <juce_core/juce_core.h>

namespace Service
{
// What the browser reads from one preset file. A file that cannot be read gives this default.
struct BrowserMetadata
{
    juce::String name; // empty when the file stores none
    juce::String description;
    juce::String tags;           // comma-separated, as the file keeps it
    juce::String author;         // the stored artist
    juce::int64 createdAtMs = 0; // ms since 1970-01-01 UTC; 0 when absent
    juce::String remoteSlug;     // the preset's id on the community service; empty when absent
    int numLanes = -1;           // full patches only
    int mixerMode = -1;          // full patches only: 0 Blend, 1 Scan, 2 Series

    bool operator== (const BrowserMetadata&) const = default;
};
} // namespace Service
