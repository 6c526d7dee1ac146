#pragma once

#include <juce_core/juce_core.h>

namespace Service
{
// How many names a download tries: the server's, then "<name> 2" to "<name> 1000".
constexpr int maxDownloadNameCandidates = 1000;

// Saves a downloaded preset in `folder` under `fileName` (a plain name, see safeDownloadFileName)
// and gives the file written, or the default file when none could be.
//
// Different presets may come with one name ("Warm Tape.tfunc"). The file is stamped with its slug
// ("remoteSlug" in its "metadata", where the library's own stamp puts it) when its bytes are a
// preset tree, and a file of that name is replaced only when it is a regular file stamped with the
// same slug. Anything else under the name (another preset, the user's own file, a folder, a link)
// stays as it is, and the preset takes the first free name of "Warm Tape 2.tfunc",
// "Warm Tape 3.tfunc", ..., claimed with an exclusive create so that no two downloads share one.
juce::File saveDownloadedPreset (const juce::File& folder, const juce::String& fileName,
                                 const juce::String& slug, const juce::MemoryBlock& bytes);

// The bytes with "remoteSlug" set to `slug` in the root's "metadata" child (made, and put first,
// when there is none); the bytes unchanged when they are not a well-formed value tree.
juce::MemoryBlock withRemoteSlug (const juce::MemoryBlock& bytes, const juce::String& slug);

// "<stem> <n><extension>" for n above 1 ("Warm Tape 2.tfunc", "abc123 2"); the name itself for 1.
juce::String numberedFileName (const juce::String& fileName, int n);
} // namespace Service
