/*
 * Writes and reads the bytes of a transfer-function preset. Encoding validates the curve and
 * builds a "Preset" tree with a metadata record and a transferFunction element. Its baseLayer
 * holds the curve as zlib-deflated little-endian floats, and the whole tree is streamed out.
 * Decoding parses the bytes with the untrusted reader, then checks type, version, child elements
 * and compression. It inflates the payload under a size cap, converts it to doubles, rejects
 * non-finite samples and resamples to the requested length. The metadata and version readers parse
 * the bytes independently, and the metadata reader asks the outline reader only for the metadata
 * child.
 */
#include "services/presets/TransferFunctionPresetFormat.h"

#include "dsp/ZlibStreams.h"
#include "formats/UntrustedValueTreeReader.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Service
{
namespace
{
// These names are shared by the writer and every reader, so renaming one changes what the readers
// accept as well as what is written.
const juce::Identifier presetType ("Preset");
const juce::Identifier metadataType ("metadata");
const juce::Identifier transferFunctionType ("transferFunction");
const juce::Identifier baseLayerType ("baseLayer");
const juce::Identifier formatVersionId ("formatVersion");
const juce::Identifier nameId ("name");
const juce::Identifier artistId ("artist");
const juce::Identifier tagsId ("tags");
const juce::Identifier descriptionId ("description");
const juce::Identifier remoteSlugId ("remoteSlug");
const juce::Identifier tableSizeId ("tableSize");
const juce::Identifier compressionId ("compression");
const juce::Identifier dataF32Id ("dataF32");
const juce::Identifier dataId ("data");

// Failures always carry an empty table alongside the message.
TransferFunctionPresetDecodeResult decodeFailure (const juce::String& error)
{
    return { false, {}, error };
}

// Null or empty input gives an invalid tree, which callers report as a parse failure.
juce::ValueTree parsePreset (const void* data, int size)
{
    if (data == nullptr || size <= 0)
        return {};
    return plugin_preset::readUntrustedValueTree (data, (size_t) size);
}

// The bytes are meaningful only while the error is empty.
struct Unpacked
{
    juce::MemoryBlock bytes;
    juce::String error; // empty when unpacked
};

// Stored payloads pass through unchanged. Anything else is inflated with a limit of
// maxInflatedBytes; the caller has already narrowed compression to "zlib" or "none".
Unpacked unpack (const juce::MemoryBlock& packed, const juce::String& compression)
{
    if (compression == "none")
        return { packed, {} };

    std::vector<std::uint8_t> inflated;
    switch (dsp_core::zlib_streams::inflateCapped (packed.getData(), packed.getSize(),
                                                   transfer_function_preset::maxInflatedBytes, inflated))
    {
        case dsp_core::zlib_streams::InflateResult::Complete:
            return { juce::MemoryBlock (inflated.data(), inflated.size()), {} };
        case dsp_core::zlib_streams::InflateResult::CapReached:
            return { {}, "Compressed baseLayer payload too large: cap reached before the end" };
        case dsp_core::zlib_streams::InflateResult::Damaged:
            break;
    }
    // Reached for a damaged stream and for any result the switch does not return from.
    return { {}, "Damaged or truncated zlib stream in baseLayer" };
}
} // namespace

TransferFunctionPresetEncodeResult encodeTransferFunctionPreset (const std::vector<double>& curve,
                                                                 const juce::String& artist)
{
    using transfer_function_preset::tableSize;
    // For example, a curve of 8192 values fails with "expected 16384, got 8192".
    if (curve.size() != (size_t) tableSize)
        return { false,
                 {},
                 "Base layer size mismatch: expected " + juce::String (tableSize) + ", got "
                     + juce::String ((juce::int64) curve.size()) };

    // The decoder refuses such a curve, so writing it would only make a file that cannot be loaded.
    for (const double value : curve)
        if (!std::isfinite (value))
            return { false, {}, "Curve holds a value that is not finite" };

    juce::ValueTree root (presetType);
    root.setProperty (formatVersionId, transfer_function_preset::formatVersion, nullptr);

    juce::ValueTree metadata (metadataType);
    // Name, tags and description are written empty and no remoteSlug is written, so the metadata
    // reader returns empty texts for a freshly encoded file until something else fills them.
    metadata.setProperty (nameId, juce::String(), nullptr);
    metadata.setProperty (artistId, artist, nullptr);
    metadata.setProperty (tagsId, juce::String(), nullptr);
    metadata.setProperty (descriptionId, juce::String(), nullptr);
    root.appendChild (metadata, nullptr);

    juce::ValueTree transferFunction (transferFunctionType);
    // The decoder never reads this property: it takes the sample count from the payload length.
    transferFunction.setProperty (tableSizeId, tableSize, nullptr);
    root.appendChild (transferFunction, nullptr);

    // Four bytes per sample, which is 65536 bytes for 16384 values before compression.
    std::vector<std::uint8_t> samples ((size_t) tableSize * 4);
    for (size_t i = 0; i < curve.size(); ++i)
    {
        // Each value is narrowed to float and its bit pattern is stored little-endian, so
        // bytesToDoubles reads the same values on either byte order.
        const auto bits = juce::ByteOrder::swapIfBigEndian (std::bit_cast<std::uint32_t> ((float) curve[i]));
        std::memcpy (samples.data() + i * 4, &bits, 4);
    }
    // An empty result is treated as a compression failure.
    auto compressed = dsp_core::zlib_streams::deflateBestCompression (samples.data(), samples.size());
    if (compressed.isEmpty())
        return { false, {}, "Failed to compress base layer" };

    juce::ValueTree baseLayer (baseLayerType);
    baseLayer.setProperty (compressionId, "zlib", nullptr);
    // Stored under "dataF32", the key that makes the decoder read 4-byte samples.
    baseLayer.setProperty (dataF32Id, juce::var (std::move (compressed)), nullptr);
    transferFunction.appendChild (baseLayer, nullptr);

    juce::MemoryOutputStream out;
    root.writeToStream (out);
    return { true, out.getMemoryBlock(), {} };
}

TransferFunctionPresetDecodeResult decodeTransferFunctionPreset (const void* data, int size, int wantedSize)
{
    if (data == nullptr || size <= 0)
        return decodeFailure ("Invalid data: null or empty");
    const auto tree = parsePreset (data, size);
    if (!tree.isValid())
        return decodeFailure ("Failed to parse ValueTree from data");
    return decodeTransferFunctionPresetTree (tree, wantedSize);
}

TransferFunctionPresetDecodeResult decodeTransferFunctionPresetTree (const juce::ValueTree& tree,
                                                                     int wantedSize)
{
    if (!tree.isValid())
        return decodeFailure ("Invalid ValueTree");
    if (!tree.hasType (presetType))
        return decodeFailure ("ValueTree is not a Preset type");

    // A missing version reads as 0 and is rejected with the rest.
    const int version = (int) tree.getProperty (formatVersionId, 0);
    if (version < 3 || version > 5)
        return decodeFailure ("Unsupported format version: " + juce::String (version)
                              + " (expected 3, 4, or 5)");

    const auto transferFunction = tree.getChildWithName (transferFunctionType);
    if (!transferFunction.isValid())
        return decodeFailure ("Missing transferFunction element");

    const auto baseLayer = transferFunction.getChildWithName (baseLayerType);
    // When both keys exist, "dataF32" wins. Otherwise "data" holds 8-byte doubles.
    const bool singlePrecision = baseLayer.hasProperty (dataF32Id);
    if (!baseLayer.isValid() || (!singlePrecision && !baseLayer.hasProperty (dataId)))
        return decodeFailure ("Missing or invalid baseLayer element");

    const auto* packed = baseLayer.getProperty (singlePrecision ? dataF32Id : dataId).getBinaryData();
    if (packed == nullptr)
        return decodeFailure ("Failed to extract binary data from baseLayer");

    // With no compression property the payload is taken as stored.
    const auto compression = plugin_preset::untrustedText (baseLayer.getProperty (compressionId, "none"));
    if (compression != "zlib" && compression != "none")
        return decodeFailure ("Unsupported compression type: " + compression);

    const auto unpacked = unpack (*packed, compression);
    if (unpacked.error.isNotEmpty())
        return decodeFailure (unpacked.error);

    // Trailing bytes that do not form a whole sample are dropped. For example, 65539
    // single-precision bytes give 16384 samples.
    const size_t sampleCount = unpacked.bytes.getSize() / (singlePrecision ? 4 : 8);
    if (sampleCount == 0)
        return decodeFailure ("Empty base layer payload");

    // Non-finite samples are rejected before resampling, which would otherwise spread them over
    // neighbouring output values.
    auto samples = bytesToDoubles (unpacked.bytes, (int) sampleCount, singlePrecision);
    for (const double value : samples)
        if (!std::isfinite (value))
            return decodeFailure ("Base layer payload holds a sample that is not finite");

    // For example, a stored 16384-sample curve requested at 4096 is resampled, while an equal
    // length is returned as decoded.
    if ((int) samples.size() != wantedSize)
        samples = resampleTable (samples, wantedSize);
    return { true, std::move (samples), {} };
}

// Only as many samples as both `count` and the block allow are read. A negative count gives an
// empty vector.
std::vector<double> bytesToDoubles (const juce::MemoryBlock& block, int count, bool singlePrecision)
{
    std::vector<double> values ((size_t) std::max (count, 0), 0.0);
    const size_t width = singlePrecision ? 4 : 8;
    const size_t available = std::min (values.size(), block.getSize() / width);
    const auto* bytes = static_cast<const char*> (block.getData());
    for (size_t i = 0; i < available; ++i)
    {
        const auto* sample = bytes + i * width;
        values[i] =
            singlePrecision
                ? (double) std::bit_cast<float> ((std::uint32_t) juce::ByteOrder::littleEndianInt (sample))
                : std::bit_cast<double> ((std::uint64_t) juce::ByteOrder::littleEndianInt64 (sample));
    }
    return values;
}

// The positions are spaced so that the last one lands on the last source index. For example, 5
// source values resampled to 3 take indices 0, 2 and 4. 3 source values resampled to 5 take
// indices 0, 0.5, 1, 1.5 and 2, and each half index averages its two neighbours.
std::vector<double> resampleTable (const std::vector<double>& source, int targetSize)
{
    std::vector<double> result ((size_t) std::max (targetSize, 0), 0.0);
    const size_t m = source.size();
    if (m == 0 || targetSize <= 0)
        return result;
    // One source value, or one target value (where the step below would divide by zero): the first
    // source value.
    if (m == 1 || targetSize == 1)
    {
        std::fill (result.begin(), result.end(), source.front());
        return result;
    }

    const double step = (double) (m - 1) / (double) (targetSize - 1);
    for (size_t i = 0; i < result.size(); ++i)
    {
        const double position = (double) i * step;
        // Clamping k, and k + 1 below, keeps the indices in range when rounding puts the final
        // position at or just past m - 1. There the fraction is about 0 and the last source value
        // is used.
        const auto k = std::min ((size_t) position, m - 1);
        const double fraction = position - (double) k;
        result[i] = (1.0 - fraction) * source[k] + fraction * source[std::min (k + 1, m - 1)];
    }
    return result;
}

// The format version is not checked. Every field stays empty when the bytes are null or empty,
// when the root is not "Preset", or when there is no metadata child.
PresetMetadata readTransferFunctionPresetMetadata (const void* data, int size)
{
    PresetMetadata record;
    static const std::vector<juce::Identifier> wanted { metadataType };
    const auto tree = data == nullptr || size <= 0
                          ? juce::ValueTree()
                          : plugin_preset::readUntrustedValueTreeOutline (data, (size_t) size, wanted);
    if (!tree.isValid() || !tree.hasType (presetType))
        return record;
    const auto metadata = tree.getChildWithName (metadataType);
    if (!metadata.isValid())
        return record;
    record.name = plugin_preset::untrustedText (metadata.getProperty (nameId));
    record.artist = plugin_preset::untrustedText (metadata.getProperty (artistId));
    record.tags = plugin_preset::untrustedText (metadata.getProperty (tagsId));
    record.description = plugin_preset::untrustedText (metadata.getProperty (descriptionId));
    record.remoteSlug = plugin_preset::untrustedText (metadata.getProperty (remoteSlugId));
    return record;
}

// Unlike the metadata reader, this parses the whole tree.
int readTransferFunctionPresetVersion (const void* data, int size)
{
    const auto tree = parsePreset (data, size);
    if (!tree.isValid() || !tree.hasType (presetType))
        return 0;
    return (int) tree.getProperty (formatVersionId, 0);
}
} // namespace Service
