/*
 * Picks a metadata reader from the file's preset type. The full-patch reader reads the file's
 * bytes up to a size cap, copies the stored fields across and turns the creation text into
 * milliseconds.
 */
#include "services/presets/BrowserMetadataProvider.h"

#include "formats/PresetMetadata.h"
#include "services/presets/PresetFileBytes.h"
#include "services/presets/PresetFileMetadata.h"
#include "services/presets/PresetType.h"

namespace Service
{
namespace
{
juce::int64 isoTextToMs (const juce::String& text)
{
    // Empty text short-cuts to 0, the same value that stands for an unknown time.
    if (text.isEmpty())
        return 0;
    // The framework's parser gives time 0 for text it does not take.
    return juce::Time::fromISO8601 (text).toMilliseconds();
}

BrowserMetadata readFullPatchBrowserMetadata (const juce::File& file)
{
    BrowserMetadata result;
    juce::MemoryBlock bytes;
    // A failed read gives the default metadata, so the name stays empty and lanes and mixer mode
    // stay -1.
    if (!readPresetFileBytes (file, bytes, maxBrowsedPresetBytes))
        return result;

    const auto stored = plugin_preset::readMetadata (bytes.getData(), bytes.getSize());
    result.name = stored.name;
    result.description = stored.description;
    result.tags = stored.tags;
    result.author = stored.artist;
    result.numLanes = stored.numLanes;
    result.mixerMode = stored.mixerMode;
    result.createdAtMs = isoTextToMs (stored.createdAt);
    return result;
}
} // namespace

BrowserMetadata readPresetBrowserMetadata (const juce::File& file)
{
    switch (presetTypeForFile (file))
    {
        case PresetType::FullPatch:
            return readFullPatchBrowserMetadata (file);
        case PresetType::TransferFunction:
            return readTransferFunctionBrowserMetadata (file);
        case PresetType::Unknown:
            break;
    }
    // Unknown types fall through to the defaults.
    return {};
}
} // namespace Service
