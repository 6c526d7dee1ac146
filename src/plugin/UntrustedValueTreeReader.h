#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace plugin_preset
{
// Reads a value tree in the framework's binary stream form from bytes that may come from a
// downloaded file. The framework's own reader trusts the counts and sizes in the data (a few bytes
// can make it reserve gigabytes or recurse without end), so the bytes are walked first with every
// count checked against what is left; data that is not exactly well formed gives an invalid tree.
juce::ValueTree readUntrustedValueTree (const void* data, size_t numBytes);

// The same for bytes that hold several trees back to back: reads the one at the start and sets
// `bytesUsed` to its length, so that the next read can start after it. When the bytes at the start
// are not a well-formed tree, gives an invalid tree and sets `bytesUsed` to 0.
juce::ValueTree readUntrustedValueTree (const void* data, size_t numBytes, size_t& bytesUsed);

// True when the bytes begin with one complete, well-formed tree no deeper than the nesting limit.
bool isWellFormedValueTreeData (const void* data, size_t numBytes);

// A property read from such a tree as text. A NaN or infinite number gives the fallback: the
// framework turns one into text through an int conversion that is undefined.
juce::String untrustedText (const juce::var& value, const juce::String& fallback = {});

// True for a number that converts safely: an int, a bool or a finite double (text, arrays,
// binary data and NaN are not).
bool isFiniteNumber (const juce::var& value);
} // namespace plugin_preset
