/*
 * Reads and rewrites the metadata record kept in preset files, and builds the stripped form sent
 * for upload. Each rewrite follows one path: readPresetTree parses the file with the guarded
 * reader under the preset-file size limit, metadataOf finds or inserts the metadata child,
 * properties are set, and writePresetTree checks the encoded bytes again before an atomic write.
 * The transfer-function browser read goes instead through that format's own metadata reader, under
 * the browsing size limit.
 */
#include "services/presets/PresetFileMetadata.h"

#include "formats/UntrustedValueTreeReader.h"
#include "services/AtomicFileWriter.h"
#include "services/presets/PresetFileBytes.h"
#include "services/presets/PresetType.h"
#include "services/presets/TransferFunctionPresetFormat.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cmath>

namespace Service
{
namespace
{
// Names of the child and properties in the stored tree. The artist is stored as "artist" while
// BrowserMetadata calls the same value author.
const juce::Identifier metadataType ("metadata");
const juce::Identifier formatVersionId ("formatVersion");
const juce::Identifier nameId ("name");
const juce::Identifier descriptionId ("description");
const juce::Identifier tagsId ("tags");
const juce::Identifier artistId ("artist");
const juce::Identifier remoteSlugId ("remoteSlug");

// An invalid tree stands for an unreadable, oversized or unparseable file, and every caller stops
// on it.
juce::ValueTree readPresetTree (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (!readPresetFileBytes (file, bytes))
        return {};
    return plugin_preset::readUntrustedValueTree (bytes.getData(), bytes.getSize());
}

// The root's "metadata" child, made and put first when there is none.
juce::ValueTree metadataOf (juce::ValueTree& root)
{
    auto metadata = root.getChildWithName (metadataType);
    if (!metadata.isValid())
    {
        metadata = juce::ValueTree (metadataType);
        // Index 0 puts a new metadata child first among the root's children.
        root.addChild (metadata, 0, nullptr);
    }
    return metadata;
}

// The bytes are checked with the same guarded reader that reads them back: a tree read from a
// damaged file may not survive being written (a name that is not valid text comes back changed), and
// writing it would turn a file the library lists into one it can no longer read.
bool writePresetTree (const juce::File& file, const juce::ValueTree& root)
{
    juce::MemoryOutputStream bytes;
    root.writeToStream (bytes);
    if (!plugin_preset::readUntrustedValueTree (bytes.getData(), bytes.getDataSize()).isValid())
        return false;
    return AtomicFileWriter::write (file, bytes.getData(), bytes.getDataSize());
}

// Reads formatVersion whatever variant type holds it. A double is truncated only when it is finite
// and within int range: 3.9 gives 3, while NaN, 1e10, a string or a missing value give 0, which
// the version checks below treat as older than any version.
int formatVersionOf (const juce::ValueTree& root)
{
    const auto& value = root.getProperty (formatVersionId);
    if (value.isInt() || value.isInt64() || value.isBool())
        return (int) value;
    if (value.isDouble())
    {
        const double d = value;
        if (std::isfinite (d) && d > -2147483648.0 && d < 2147483648.0)
            return (int) d;
    }
    return 0;
}
} // namespace

BrowserMetadata readTransferFunctionBrowserMetadata (const juce::File& file)
{
    // Missing fields keep BrowserMetadata's defaults, and a file over the browsing limit returns
    // all defaults, creation time included.
    BrowserMetadata result;
    juce::MemoryBlock bytes;
    if (!readPresetFileBytes (file, bytes, maxBrowsedPresetBytes))
        return result;

    const auto stored = readTransferFunctionPresetMetadata (bytes.getData(), (int) bytes.getSize());
    result.name = stored.name;
    result.description = stored.description;
    result.tags = stored.tags;
    result.author = stored.artist;
    result.remoteSlug = stored.remoteSlug;
    result.createdAtMs = fileCreationTimeMs (file);
    return result;
}

// ("Warm", "Studio", "Soft clip") gives "Warm by Studio : Soft clip"; ("Warm", "", "Soft clip")
// gives "Warm : Soft clip".
juce::String makePresetDisplayText (const juce::String& name, const juce::String& artist,
                                    const juce::String& description)
{
    auto text = name;
    if (artist.isNotEmpty())
        text << " by " << artist;
    if (description.isNotEmpty())
        text << " : " << description;
    return text;
}

bool rewritePresetFileMetadata (const juce::File& file, const BrowserMetadata& record)
{
    auto root = readPresetTree (file);
    if (!root.isValid())
        return false;

    auto metadata = metadataOf (root);
    // All four are written even when empty, so clearing a field clears it in the file too.
    metadata.setProperty (nameId, record.name, nullptr);
    metadata.setProperty (descriptionId, record.description, nullptr);
    metadata.setProperty (tagsId, record.tags, nullptr);
    metadata.setProperty (artistId, record.author, nullptr);

    // A .tfunc at version 3 becomes 4 and a full patch at 0 becomes 2. Higher versions, and files
    // that are neither type, keep theirs.
    const int version = formatVersionOf (root);
    const auto type = presetTypeForFile (file);
    if (type == PresetType::TransferFunction && version < 4)
        root.setProperty (formatVersionId, 4, nullptr);
    else if (type == PresetType::FullPatch && version < 2)
        root.setProperty (formatVersionId, 2, nullptr);

    return writePresetTree (file, root);
}

// Unlike a rewrite, empty arguments keep what is stored, so a stamp with only a slug adds the slug
// without erasing the local name.
bool stampPresetRemoteMetadata (const juce::File& file, const juce::String& remoteSlug,
                                const juce::String& name, const juce::String& description,
                                const juce::StringArray& tags, const juce::String& artist)
{
    auto root = readPresetTree (file);
    if (!root.isValid())
        return false;

    auto metadata = metadataOf (root);
    if (remoteSlug.isNotEmpty())
        metadata.setProperty (remoteSlugId, remoteSlug, nullptr);
    if (name.isNotEmpty())
        metadata.setProperty (nameId, name, nullptr);
    if (description.isNotEmpty())
        metadata.setProperty (descriptionId, description, nullptr);
    if (!tags.isEmpty())
        metadata.setProperty (tagsId, tags.joinIntoString (", "), nullptr);
    if (artist.isNotEmpty())
        metadata.setProperty (artistId, artist, nullptr);

    return writePresetTree (file, root);
}

bool readPresetForUpload (const juce::File& file, juce::MemoryBlock& payload)
{
    payload.reset();
    auto root = readPresetTree (file);
    if (!root.isValid())
        return false;

    // Only the parsed copy loses the child; the file on disk is not changed.
    if (const auto metadata = root.getChildWithName (metadataType); metadata.isValid())
        root.removeChild (metadata, nullptr);

    // With appending off, the stream writes payload from its start, replacing what reset left.
    juce::MemoryOutputStream out (payload, false);
    root.writeToStream (out);
    return true;
}
} // namespace Service
