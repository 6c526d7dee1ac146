/*
 * Builds and parses the full-patch preset tree. serialize appends metadata, a copy of the
 * parameter state, the settings, the lane model, an optional thumbnail and an optional impulse
 * response to the root and writes the tree into a memory block. deserialize passes the bytes
 * through the untrusted reader, then checks the root type, the format version and three required
 * children in that order. readFullPatchRoot and formatVersionOf are shared by deserialize and
 * readFormatVersion, so both accept the same roots and the same versions.
 */
#include "plugin/FullPatchPreset.h"

#include "dsp/LaneMixer.h"
#include "formats/UntrustedValueTreeReader.h"

#include <array>
#include <cmath>

namespace plugin_preset
{
namespace
{
const juce::Identifier rootType ("KXDPreset");

// Null or empty input gives an invalid tree without calling the reader, and a root of any other
// type also comes back invalid, so callers need only test isValid.
juce::ValueTree readFullPatchRoot (const void* data, int size)
{
    if (data == nullptr || size < 1)
        return {};
    auto root = readUntrustedValueTree (data, static_cast<size_t> (size));
    return root.hasType (rootType) ? root : juce::ValueTree();
}

// A missing property is a void var, which matches none of the checks and gives 0. A bool true
// gives 1, and a double such as 4.0 gives 4.
int formatVersionOf (const juce::ValueTree& root)
{
    const auto& stored = root.getProperty ("formatVersion");
    // A crafted file may store any var type; only whole numbers count as versions.
    if (stored.isInt() || stored.isInt64() || stored.isBool())
        return static_cast<int> (stored);
    if (stored.isDouble())
    {
        const double value = stored;
        // The bounds are exactly int's limits, so the cast below is defined; NaN and the
        // infinities fail isfinite and fall through to 0.
        if (std::isfinite (value) && value >= -2147483648.0 && value <= 2147483647.0)
            return static_cast<int> (value);
    }
    return 0;
}

juce::ValueTree makeMetadata (const juce::String& artist, const juce::String& description,
                              const juce::String& tags, const juce::String& createdAt)
{
    juce::ValueTree metadata ("metadata");
    // A preset is named by its file name, so the stored name stays empty.
    metadata.setProperty ("name", juce::String(), nullptr);
    metadata.setProperty ("description", description, nullptr);
    metadata.setProperty ("tags", tags, nullptr);
    metadata.setProperty ("artist", artist, nullptr);
    // An empty createdAt is replaced by the current time, written in ISO 8601 form with its
    // divider characters.
    metadata.setProperty ("createdAt",
                          createdAt.isNotEmpty() ? createdAt : juce::Time::getCurrentTime().toISO8601 (true),
                          nullptr);
    return metadata;
}

// Each setting is cast to a plain int or bool before it is stored, so the tree holds only basic
// var types.
juce::ValueTree makeSettings (const PluginAudioProcessor::PluginSettings& settings)
{
    juce::ValueTree tree ("pluginSettings");
    tree.setProperty ("oversampling", static_cast<int> (settings.oversamplingIndex), nullptr);
    tree.setProperty ("dcBlocking", static_cast<bool> (settings.dcBlockingEnabled), nullptr);
    tree.setProperty ("overflowMode", static_cast<int> (settings.overflowMode), nullptr);
    tree.setProperty ("gainLink", static_cast<bool> (settings.gainLinkEnabled), nullptr);
    tree.setProperty ("autoNormalize", static_cast<bool> (settings.autoNormalizeEnabled), nullptr);
    return tree;
}

juce::ValueTree makeImpulseResponse (const ImpulseResponseInfo& info)
{
    juce::ValueTree tree ("ImpulseResponse");
    tree.setProperty ("fileName", info.fileName, nullptr);
    // A factory response is stored by its key alone; only a file from outside the factory folder
    // carries its hash and bytes.
    if (info.factoryKey.isNotEmpty())
    {
        tree.setProperty ("factoryKey", info.factoryKey, nullptr);
    }
    else
    {
        tree.setProperty ("contentHash", info.contentHash, nullptr);
        tree.setProperty ("data", info.data, nullptr);
    }
    return tree;
}

// An error result: ok stays false and every tree stays invalid, so the caller cannot use a partly
// filled result.
LoadResult failed (const juce::String& error)
{
    LoadResult result;
    result.error = error;
    return result;
}
} // namespace

SaveResult serialize (const dsp_core::LaneMixer& laneMixer, juce::AudioProcessorValueTreeState& parameters,
                      const PluginAudioProcessor::PluginSettings& settings, const juce::String& artist,
                      const juce::String& description, const juce::String& tags,
                      const juce::String& createdAt, const ImpulseResponseInfo& impulseResponse)
{
    juce::ValueTree root (rootType);
    root.setProperty ("formatVersion", fullPatchFormatVersion, nullptr);
    root.appendChild (makeMetadata (artist, description, tags, createdAt), nullptr);
    root.appendChild (parameters.copyState(), nullptr);
    root.appendChild (makeSettings (settings), nullptr);
    root.appendChild (laneMixer.toValueTree(), nullptr);
    // A failed render gives an invalid thumbnail, which is left out rather than written empty;
    // deserialize does not look for this child.
    if (auto thumbnail = makeThumbnail (laneMixer); thumbnail.isValid())
        root.appendChild (thumbnail, nullptr);
    // A fileName or hash alone writes nothing: the child is written only when there is a key or
    // there are bytes to restore from.
    if (impulseResponse.factoryKey.isNotEmpty() || !impulseResponse.data.isEmpty())
        root.appendChild (makeImpulseResponse (impulseResponse), nullptr);

    SaveResult result;
    // The stream writes straight into result.data, starting from the block's beginning rather than
    // appending to it; flush trims the block to the bytes written before the result is returned.
    juce::MemoryOutputStream out (result.data, false);
    root.writeToStream (out);
    out.flush();
    result.ok = true;
    return result;
}

juce::ValueTree makeThumbnail (const dsp_core::LaneMixer& laneMixer)
{
    constexpr int rows = dsp_core::LaneMixer::kThumbnailRows;
    constexpr int points = dsp_core::LaneMixer::kThumbnailPoints;
    // The array holds one morph position per row, and `samples` holds rows × points floats, zeroed
    // before the render fills them.
    const std::array<float, rows> morphPositions { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f };
    std::array<float, (size_t) (rows * points)> samples {};
    if (!laneMixer.renderThumbnailCurves (samples.data(), morphPositions.data()))
        return {};

    juce::MemoryOutputStream bytes;
    // Each float takes four bytes, so the block is rows × points × 4 bytes; five rows of 128
    // points give 2560 bytes.
    for (const float sample : samples)
        bytes.writeFloat (sample); // little-endian

    juce::ValueTree thumbnail ("Thumbnail");
    // The two counts are stored beside the bytes, so a reader can split the block without knowing
    // the lane model's constants.
    thumbnail.setProperty ("numSamples", points, nullptr);
    thumbnail.setProperty ("numMorphPositions", rows, nullptr);
    thumbnail.setProperty ("samples", bytes.getMemoryBlock(), nullptr);
    return thumbnail;
}

LoadResult deserialize (const void* data, int size)
{
    // This case is checked here as well as in readFullPatchRoot, so that empty input gets its own
    // message.
    if (data == nullptr || size <= 0)
        return failed ("Empty data");

    const auto root = readFullPatchRoot (data, size);
    if (!root.isValid())
        return failed ("Not a valid .kxdpreset file");

    const int version = formatVersionOf (root);
    // A missing or non-numeric version reads as 0 and fails here; versions above
    // fullPatchFormatVersion are not refused by this check.
    if (version < 1)
        return failed ("Unknown format version: " + juce::String (version));

    // The required children are checked in the order PARAMETERS, pluginSettings, LaneMixer. Each
    // failure returns a fresh result, so trees already found are not passed on with the error.
    LoadResult result;
    result.formatVersion = version;
    result.parameters = root.getChildWithName ("PARAMETERS");
    if (!result.parameters.isValid())
        return failed ("Missing APVTS parameters");
    result.pluginSettings = root.getChildWithName ("pluginSettings");
    if (!result.pluginSettings.isValid())
        return failed ("Missing plugin settings");
    result.laneMixer = root.getChildWithName ("LaneMixer");
    if (!result.laneMixer.isValid())
        return failed ("Missing LaneMixer state");

    // The impulse response is optional: without this child, hasImpulseResponse stays false and the
    // load still succeeds.
    if (const auto impulse = root.getChildWithName ("ImpulseResponse"); impulse.isValid())
    {
        result.hasImpulseResponse = true;
        auto& info = result.impulseResponse;
        info.factoryKey = untrustedText (impulse.getProperty ("factoryKey"));
        info.fileName = untrustedText (impulse.getProperty ("fileName"));
        info.contentHash = untrustedText (impulse.getProperty ("contentHash"));
        // Only a non-empty binary property is copied. A property of any other type gives a null
        // block, so data stays empty.
        if (const auto* block = impulse.getProperty ("data").getBinaryData();
            block != nullptr && !block->isEmpty())
            info.data = *block;
    }

    result.ok = true;
    return result;
}

int readFormatVersion (const void* data, int size)
{
    const auto root = readFullPatchRoot (data, size);
    // The whole tree is parsed just to read one property, and any root that deserialize would
    // refuse as invalid reads as 0.
    return root.isValid() ? formatVersionOf (root) : 0;
}
} // namespace plugin_preset
