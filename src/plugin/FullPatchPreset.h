#pragma once

#include "plugin/PluginAudioProcessor.h"

#include <juce_data_structures/juce_data_structures.h>

namespace dsp_core
{
class LaneMixer;
}

// The full-patch preset file (".kxdpreset"): one value tree in the framework's stream form, root
// "KXDPreset", holding the metadata, the parameter values, the processor settings, the lane model,
// a thumbnail for readers outside the program and, when one is in use, the impulse response as a
// factory key or as the file's own bytes. These functions read and write bytes only; applying a
// preset to the running processor is the processor's business.
namespace plugin_preset
{
constexpr int fullPatchFormatVersion = 4;

// The impulse response a preset carries. All fields empty: none.
struct ImpulseResponseInfo
{
    juce::String factoryKey;  // path inside the factory folder, "/" separated
    juce::String fileName;    // name with extension, no folder
    juce::String contentHash; // lower-case hex XXH3 of data, when data is carried
    juce::MemoryBlock data;   // the whole file
};

struct SaveResult
{
    bool ok = false;
    juce::MemoryBlock data;
    juce::String error;
};

struct LoadResult
{
    bool ok = false; // true only when the bytes passed every check
    juce::ValueTree laneMixer;
    juce::ValueTree parameters;
    juce::ValueTree pluginSettings;
    int formatVersion = 0;
    bool hasImpulseResponse = false;
    ImpulseResponseInfo impulseResponse;
    juce::String error; // empty on success
};

// Writes a complete preset file; cannot fail. An empty createdAt stamps the current local time.
SaveResult serialize (const dsp_core::LaneMixer& laneMixer, juce::AudioProcessorValueTreeState& parameters,
                      const PluginAudioProcessor::PluginSettings& settings, const juce::String& artist,
                      const juce::String& description, const juce::String& tags,
                      const juce::String& createdAt, const ImpulseResponseInfo& impulseResponse);

// Five rows of 128 floats (morph 0, 0.25, 0.5, 0.75, 1), each row scaled to peak 1; an invalid tree
// when the lane model gives values that are not finite.
juce::ValueTree makeThumbnail (const dsp_core::LaneMixer& laneMixer);

// Checks and splits the bytes of a preset file. The bytes may come from a download: they are parsed
// through the untrusted reader, and the first failed check is reported in `error`.
LoadResult deserialize (const void* data, int size);

// The file's "formatVersion", 0 for anything that is not a full patch.
int readFormatVersion (const void* data, int size);
} // namespace plugin_preset
