#pragma once

#include "plugin/FullPatchPreset.h"

#include <juce_core/juce_core.h>

// How an impulse response travels inside a full-patch preset and comes back out of one. A factory
// response travels as its key (its path inside the factory folder); a user's file travels as its
// bytes and is written back into a cache folder named after the hash of those bytes. Every name and
// key in a preset may be crafted, so none of them can lead a file operation outside its folder.
namespace plugin_preset
{
// The XXH3 64-bit hash (seed 0) of the bytes, lower-case hexadecimal without leading zeros.
juce::String contentHashOf (const void* data, size_t size);

// True when the file can be opened by one of the audio formats the impulse-response loader reads.
bool opensAsAudio (const juce::File& file);

// The per-user cache of embedded impulse responses: one sub-folder per content hash.
juce::File impulseResponseCacheFolder();

// The record to store for the impulse-response file at `path`: a factory key for a file inside the
// factory folder, the file's bytes for any other file that opens as audio, nothing otherwise.
ImpulseResponseInfo makeImpulseResponseInfo (const juce::String& path, const juce::File& factoryFolder);

// The factory file a key names, or an empty file when the key is absolute, has a ".." segment or
// would resolve (through links) outside the factory folder.
juce::File resolveFactoryKey (const juce::String& factoryKey, const juce::File& factoryFolder);

// The cache file for embedded bytes, under the hash computed here from the bytes (never a stored
// one). An existing file is reused only when its bytes hash to its folder name; otherwise it is
// written atomically. An empty file when the bytes are empty or the write failed.
juce::File cacheEmbeddedImpulseResponse (const ImpulseResponseInfo& info, const juce::File& cacheFolder);

// What loading a preset does to the current impulse response.
struct ImpulseResponseChange
{
    enum class Action
    {
        keep,
        load,
        clear,
    };
    Action action = Action::keep;
    juce::File file; // for load
};

// Decides (and, for embedded bytes, writes the cache file) what the preset asks for, given the
// current impulse-response path: older presets keep it; a preset without one clears it; a missing or
// refused factory key clears it; embedded bytes load from the cache; an unchanged path is kept.
ImpulseResponseChange planImpulseResponseRestore (const LoadResult& preset, const juce::String& currentPath,
                                                  const juce::File& factoryFolder,
                                                  const juce::File& cacheFolder);
} // namespace plugin_preset
