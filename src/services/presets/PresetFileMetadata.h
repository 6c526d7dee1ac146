#pragma once

#include "services/presets/BrowserMetadata.h"

#include <juce_core/juce_core.h>

// Reading and rewriting the "metadata" record of preset files. Rewrite, stamp and upload work on both
// kinds of preset, each one value tree in the framework's stream form with an integer
// "formatVersion" on its root and a "metadata" child. Files may have been downloaded: they are parsed
// with the guarded reader, and a write goes through the atomic writer, so a failure leaves the file
// as it was.
namespace Service
{
// Name, description, tags, artist and remote slug of a ".tfunc" file, and the file's creation time
// (0 where the file system keeps none). Defaults for anything that cannot be read.
BrowserMetadata readTransferFunctionBrowserMetadata (const juce::File& file);

// "Name by Artist : Description", the artist and description parts only when not empty.
juce::String makePresetDisplayText (const juce::String& name, const juce::String& artist,
                                    const juce::String& description);

// Stores name, description, tags and author (empty ones too); other metadata stays. Raises the
// format version of a transfer function below 4 to 4 and of a full patch below 2 to 2.
bool rewritePresetFileMetadata (const juce::File& file, const BrowserMetadata& metadata);

// Stores what the community entry says; empty arguments leave the stored values. Tags are joined
// with ", ".
bool stampPresetRemoteMetadata (const juce::File& file, const juce::String& remoteSlug,
                                const juce::String& name, const juce::String& description,
                                const juce::StringArray& tags, const juce::String& artist);

// The preset re-encoded without its "metadata" child. False with the block empty when the file
// cannot be read or parsed.
bool readPresetForUpload (const juce::File& file, juce::MemoryBlock& payload);
} // namespace Service
