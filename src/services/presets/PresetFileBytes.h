#pragma once

#include "services/community/PresetDownload.h"

#include <juce_core/juce_core.h>

namespace Service
{
// The largest file whose metadata the browser reads: the largest preset a download brings (a full
// patch of a hundred drawn lanes is about 12 MB). A larger file is listed with the defaults.
inline constexpr juce::int64 maxBrowsedPresetBytes = maxPresetDownloadBytes;

// Reads a whole preset file. False, with the block empty, for an empty path, a missing file, a
// folder, anything else that is no regular file (a FIFO, a device), a file larger than `maxBytes`
// or a short read.
bool readPresetFileBytes (const juce::File& file, juce::MemoryBlock& bytes, juce::int64 maxBytes);
// The same up to `PresetManager::maxPresetFileBytes`, for loading and rewriting.
bool readPresetFileBytes (const juce::File& file, juce::MemoryBlock& bytes);

// The file's creation (birth) time in ms since 1970-01-01 UTC; 0 when the file system keeps none or
// the file cannot be examined. (The framework's creation time on this platform is the time of the
// last status change, which every rename or permission change moves.)
juce::int64 fileCreationTimeMs (const juce::File& file);
} // namespace Service
