#pragma once

#include <juce_core/juce_core.h>

namespace Service
{
// The kind of a preset file.
enum class PresetType : int
{
    FullPatch = 0,        // ".kxdpreset"
    TransferFunction = 1, // ".tfunc"
    Unknown = 2           // any other file; in folder filters it stands for any kind
};

// By extension, ignoring case (the framework's own extension test is case-sensitive here).
PresetType presetTypeForFile (const juce::File& file);

// True when the full path ends, ignoring case, with a dot and the extension (given without the dot).
bool hasExtensionIgnoringCase (const juce::File& file, const juce::String& extension);
} // namespace Service
