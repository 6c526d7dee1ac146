#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace plugin_preset
{
// Reads a value tree in the framework's binary stream form from bytes that may come from a
// downloaded file. The framework's own reader trusts the counts and sizes in the data (a few bytes
// can make it reserve gigabytes or recurse without end), so the bytes are walked first with every
// count checked against what is left; data that is not exactly well formed gives an invalid tree.
juce::ValueTree readUntrustedValueTree (const void* data, size_t numBytes);

// True when the bytes hold one complete, well-formed tree no deeper than the nesting limit.
bool isWellFormedValueTreeData (const void* data, size_t numBytes);

// A property read from such a tree as text. A NaN or infinite number gives the fallback: the
// framework turns one into text through an int conversion that is undefined.
juce::String untrustedText (const juce::var& value, const juce::String& fallback = {});
} // namespace plugin_preset
