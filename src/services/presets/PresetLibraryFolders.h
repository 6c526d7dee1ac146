#pragma once

#include <juce_core/juce_core.h>

// The factory (all users) and user folders of the two preset libraries, inside the maker folders.
namespace Service::PresetLibraryFolders
{
juce::File transferFunctionFactory(); // all users / "Zarvel Instruments" / "Transfer Functions"
juce::File transferFunctionUser();    // per user / "Zarvel Instruments" / "Transfer Functions"
juce::File fullPatchFactory();        // all users / "Zarvel Instruments" / "Karvex Distortion"
juce::File fullPatchUser();           // per user / "Zarvel Instruments" / "Karvex Distortion"
} // namespace Service::PresetLibraryFolders
