#pragma once

#include "services/presets/PresetType.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

// The extra folders the user added to each preset library, kept per kind in the per-user settings
// file "custom-scan-paths.xml" ("kxdPaths" for full patches, "tfuncPaths" for every other kind; the
// folders joined with ";"). Every call reads the file afresh and a change is on disk when it returns.
namespace Service
{
// The settings file, opened at "custom-scan-paths.xml" in the per-user maker folder.
std::unique_ptr<juce::PropertiesFile> openCustomScanPathsFile();

// The stored folders of the kind, in the order added; empty and blank pieces dropped.
juce::StringArray loadCustomScanPaths (PresetType kind);

// Appends the folder unless it is stored already (exact comparison). A path containing ";" would
// read back as two folders: it is refused (false, nothing stored). False also when the write fails.
bool addCustomScanPath (PresetType kind, const juce::String& path);

// Removes every entry equal to the folder (exact comparison).
void removeCustomScanPath (PresetType kind, const juce::String& path);
} // namespace Service
