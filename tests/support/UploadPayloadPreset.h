#pragma once

#include "services/presets/PresetFileMetadata.h"
#include "services/presets/TransferFunctionPresetFormat.h"
#include "support/PresetLibraryFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace test_support
{
// A curve preset in the user's curve folder whose upload payload (the file without its metadata)
// has exactly `size` bytes: padded, then measured and padded again until it fits.
inline juce::File presetWithPayloadSize (PresetLibraryFixture& lib, const juce::String& name, size_t size)
{
    const auto file = lib.transferFunctionUser.getChildFile (name);
    for (size_t padding = size; padding > 0;)
    {
        const auto encoded = Service::encodeTransferFunctionPreset (std::vector<double> (16384, 0.25), "Me");
        auto root = juce::ValueTree::readFromData (encoded.data.getData(), encoded.data.getSize());
        root.setProperty ("padding", juce::String::repeatedString ("x", (int) padding), nullptr);
        juce::MemoryOutputStream bytes;
        root.writeToStream (bytes);
        lib.put (lib.transferFunctionUser, name, bytes.getMemoryBlock());

        juce::MemoryBlock payload;
        EXPECT_TRUE (Service::readPresetForUpload (file, payload));
        if (payload.getSize() == size)
            break;
        padding = padding + size - payload.getSize();
    }
    return file;
}
} // namespace test_support
