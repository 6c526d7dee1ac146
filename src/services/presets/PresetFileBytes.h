#pragma once

#include <juce_core/juce_core.h>

namespace Service
{
// Reads a whole preset file. False, with the block empty, for an empty path, a missing file, a
// folder, a file larger than `PresetManager::maxPresetFileBytes` or a short read.
bool readPresetFileBytes (const juce::File& file, juce::MemoryBlock& bytes);

// The file's creation (birth) time in ms since 1970-01-01 UTC; 0 when the file system keeps none or
// the file cannot be examined. (The framework's creation time on this platform is the time of the
// last status change, which every rename or permission change moves.)
juce::int64 fileCreationTimeMs (const juce::File& file);
} // namespace Service
