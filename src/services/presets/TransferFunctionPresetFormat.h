#pragma once

#include "services/presets/PresetMetadata.h"

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

// The transfer-function preset file (".tfunc"): one value tree in the framework's stream form, root
// "Preset", holding a "metadata" record and one curve of single-precision samples in a zlib stream.
// Files of format versions 3 to 5 are read; version 5 is written.
namespace Service
{
struct TransferFunctionPresetEncodeResult
{
    bool ok = false;
    juce::MemoryBlock data;
    juce::String error;
};

struct TransferFunctionPresetDecodeResult
{
    bool ok = false;
    std::vector<double> table; // empty on failure
    juce::String error;
};

namespace transfer_function_preset
{
constexpr int tableSize = 16384;
constexpr int formatVersion = 5;
// What a stored curve may inflate to: eight times the largest legitimate block (16384 doubles), so
// that a small hostile stream cannot make the decoder allocate without bound.
constexpr std::int64_t maxInflatedBytes = 1 << 20;
} // namespace transfer_function_preset

// Encodes a curve of exactly 16384 values with the artist's name into a complete preset file.
TransferFunctionPresetEncodeResult encodeTransferFunctionPreset (const std::vector<double>& curve,
                                                                 const juce::String& artist);

// Decodes a preset file into a table of `wantedSize` values, resampling the stored curve when its
// length differs. Bytes may come from anywhere: they are checked before they are parsed.
TransferFunctionPresetDecodeResult decodeTransferFunctionPreset (const void* data, int size, int wantedSize);

// As above for a tree already parsed.
TransferFunctionPresetDecodeResult decodeTransferFunctionPresetTree (const juce::ValueTree& tree,
                                                                     int wantedSize);

// `count` little-endian samples of 4 bytes (single precision) or 8 bytes (double) each; samples the
// block does not hold completely read as 0.
std::vector<double> bytesToDoubles (const juce::MemoryBlock& block, int count, bool singlePrecision);

// Linear resampling to `targetSize` values, the first and last source values kept at the ends.
std::vector<double> resampleTable (const std::vector<double>& source, int targetSize);

// The metadata record of a preset, whatever its format version; empty for anything else.
PresetMetadata readTransferFunctionPresetMetadata (const void* data, int size);

// The preset's "formatVersion", or 0 for bytes that are not a preset or carry no version.
int readTransferFunctionPresetVersion (const void* data, int size);
} // namespace Service
