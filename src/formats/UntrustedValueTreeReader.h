#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace plugin_preset
{
// The most nodes (trees, properties and array elements together) a tree read from outside bytes may
// hold. The largest state the plug-in makes, a hundred spline lanes of 128 anchors with gestures,
// has about 120,000; crafted data spends four bytes or fewer on a node that costs about a hundred
// bytes of memory once built.
constexpr size_t maxValueTreeNodes = 1 << 18;

// Reads a value tree in the framework's binary stream form from bytes that may come from a
// downloaded file. The framework's own reader trusts the counts and sizes in the data (a few bytes
// can make it reserve gigabytes or recurse without end), so the bytes are walked first with every
// count checked against what is left and the nodes counted against `maxValueTreeNodes`; data that
// is not exactly well formed gives an invalid tree.
juce::ValueTree readUntrustedValueTree (const void* data, size_t numBytes);

// Checks the bytes as `readUntrustedValueTree` does but builds only an outline: the root with its
// properties and, of the root's children whose type is one of `childTypes`, each with its
// properties and without children of its own. For readers that want a few values of a large tree
// (a preset's metadata without its lanes).
juce::ValueTree readUntrustedValueTreeOutline (const void* data, size_t numBytes,
                                               const std::vector<juce::Identifier>& childTypes);

// The same for bytes that hold several trees back to back: reads the one at the start and sets
// `bytesUsed` to its length, so that the next read can start after it. When the bytes at the start
// are not a well-formed tree, gives an invalid tree and sets `bytesUsed` to 0.
juce::ValueTree readUntrustedValueTree (const void* data, size_t numBytes, size_t& bytesUsed);

// True when the bytes begin with one complete, well-formed tree no deeper than the nesting limit and
// within the node budget.
bool isWellFormedValueTreeData (const void* data, size_t numBytes);

// A property read from such a tree as text. A NaN or infinite number gives the fallback: the
// framework turns one into text through an int conversion that is undefined.
juce::String untrustedText (const juce::var& value, const juce::String& fallback = {});

// True for a number that converts safely: an int, a bool or a finite double (text, arrays,
// binary data and NaN are not).
bool isFiniteNumber (const juce::var& value);
} // namespace plugin_preset
