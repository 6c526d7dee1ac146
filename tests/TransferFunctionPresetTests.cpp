/*
 * Checks the transfer-function preset codec against hand-built preset files. A PresetLayout is
 * turned into a juce::ValueTree by buildTree, serialized by toBytes and passed to decode, so each
 * test row changes one field to produce an accepted older form or a broken one. Each row's result
 * is checked as a whole: either a table of exactly fullSize samples with an empty error, or one
 * exact error text with an empty table. Encoder output is read back with juce's own ValueTree
 * reader, and its stored stream is compared byte for byte with zlib's compress2 at level 9.
 * Further tests cover round trips, the metadata and version readers, and resampleTable edge cases.
 */
#include "services/presets/TransferFunctionPresetFormat.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>

using namespace Service;

namespace
{
// The table length every decode asks for and the length the encoder demands; the encoder's error
// text later repeats it as "expected 16384".
constexpr int fullSize = 16384;

// Narrows each value to float and copies its 4 bytes, so n values give 4 * n bytes (3 values give
// 12). The narrowing loses precision, which is why round trips compare against floatRounded.
std::vector<std::uint8_t> floatBytes (const std::vector<double>& values)
{
    std::vector<std::uint8_t> bytes (values.size() * 4);
    for (size_t i = 0; i < values.size(); ++i)
    {
        const float f = (float) values[i];
        std::memcpy (bytes.data() + i * 4, &f, 4); // this machine is little-endian, as the format
    }
    return bytes;
}

// Copies the doubles' in-memory bytes unchanged, 8 per value, for the version 4 "data" form; 16384
// values give 131072 bytes.
std::vector<std::uint8_t> doubleBytes (const std::vector<double>& values)
{
    std::vector<std::uint8_t> bytes (values.size() * 8);
    std::memcpy (bytes.data(), values.data(), bytes.size());
    return bytes;
}

// zlib's own one-call compressor: the reference for the stored stream.
std::vector<std::uint8_t> zlibCompress (const std::vector<std::uint8_t>& raw, int level = 9)
{
    // compressBound gives the worst-case output size, so compress2 cannot run out of room. It then
    // overwrites size with the real length, and out is trimmed to that length below.
    uLongf size = compressBound ((uLong) raw.size());
    std::vector<std::uint8_t> out (size);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
    // returning void.
    EXPECT_EQ (compress2 (out.data(), &size, raw.data(), (uLong) raw.size(), level), Z_OK);
    out.resize (size);
    return out;
}

// Evenly spaced values from `from` to `to`, both ends included; ramp (5) gives -1, -0.5, 0, 0.5,
// 1, and n == 0 gives an empty vector.
std::vector<double> ramp (int n, double from = -1.0, double to = 1.0)
{
    std::vector<double> values ((size_t) n);
    // With n == 1 the divisor n - 1 would be zero, so the single value is just `from`.
    for (int i = 0; i < n; ++i)
        values[(size_t) i] = n == 1 ? from : from + (to - from) * i / (n - 1);
    return values;
}

// A hand-made preset file: each field can be left out or changed to build the older and broken forms.
struct PresetLayout
{
    // A var so a row can set it void and leave formatVersion out entirely; rows use ints from 2 to
    // 6.
    juce::var version = 5;
    bool withTransferFunction = true;
    bool withBaseLayer = true;
    juce::var compression = "zlib"; // void: property left out
    // An empty name writes no sample property at all, which is how the "baseLayer without samples"
    // row is built.
    juce::String dataProperty = "dataF32";
    juce::var payload; // written as the data property
    // A second sample property written after the first one, used to check which of two sample
    // names the decoder reads.
    juce::String extraProperty;
    juce::var extraPayload;
    // When false, no metadata child is written; the metadata reader then returns an all-empty
    // PresetMetadata.
    bool withMetadata = true;
    // Changed only to test refusal of a root whose type is not "Preset".
    juce::String rootType = "Preset";
};

// Children are appended in a fixed order, metadata before transferFunction, and the metadata
// values are fixed so the metadata test can compare against them field by field.
juce::ValueTree buildTree (const PresetLayout& layout)
{
    juce::ValueTree root { juce::Identifier (layout.rootType) };
    if (!layout.version.isVoid())
        root.setProperty ("formatVersion", layout.version, nullptr);
    if (layout.withMetadata)
    {
        juce::ValueTree metadata ("metadata");
        metadata.setProperty ("name", "Grit", nullptr);
        metadata.setProperty ("artist", "Ann", nullptr);
        metadata.setProperty ("tags", "Warm,Bass", nullptr);
        metadata.setProperty ("description", "Fuzz", nullptr);
        metadata.setProperty ("remoteSlug", "grit-1", nullptr);
        root.appendChild (metadata, nullptr);
    }
    if (layout.withTransferFunction)
    {
        juce::ValueTree transferFunction ("transferFunction");
        if (layout.withBaseLayer)
        {
            juce::ValueTree baseLayer ("baseLayer");
            if (!layout.compression.isVoid())
                baseLayer.setProperty ("compression", layout.compression, nullptr);
            if (layout.dataProperty.isNotEmpty())
                baseLayer.setProperty (juce::Identifier (layout.dataProperty), layout.payload, nullptr);
            if (layout.extraProperty.isNotEmpty())
                baseLayer.setProperty (juce::Identifier (layout.extraProperty), layout.extraPayload, nullptr);
            transferFunction.appendChild (baseLayer, nullptr);
        }
        root.appendChild (transferFunction, nullptr);
    }
    return root;
}

// Uses ValueTree::writeToStream, the binary form that the decoder and the version and metadata
// readers all parse.
juce::MemoryBlock toBytes (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

// Wraps the bytes as a binary var; only binary data is accepted as samples, as the text row shows.
juce::var block (const std::vector<std::uint8_t>& bytes)
{
    return juce::var (bytes.data(), bytes.size());
}

// Passes the requested table length, fullSize unless a caller says otherwise.
TransferFunctionPresetDecodeResult decode (const juce::MemoryBlock& bytes, int wanted = fullSize)
{
    return decodeTransferFunctionPreset (bytes.getData(), (int) bytes.getSize(), wanted);
}

// Rounds each value through float, the same loss floatBytes causes, so a decoded table can be
// compared with exact equality.
std::vector<double> floatRounded (std::vector<double> values)
{
    for (auto& v : values)
        v = (double) (float) v;
    return values;
}
} // namespace

// Table-driven test. Rows with an empty error must decode and pass their check; all other rows
// must fail with exactly that text and an empty table.
TEST (TransferFunctionPresetFormat, DecoderReadsEveryAcceptedFormAndRefusesTheOthersWithTheirTexts)
{
    // Version 4 doubles are stored without narrowing, so the first row expects this range back bit
    // for bit.
    const auto doubles = ramp (fullSize, -1.5, 1.25); // outside [-1, 1] on purpose
    const auto half = ramp (8192);

    struct Case
    {
        const char* name;
        PresetLayout layout;
        juce::String error;                                     // empty: decodes
        std::function<void (const std::vector<double>&)> check; // for the rows that decode
    };
    // Every row starts from a valid version 5 layout holding a zlib-compressed float ramp of
    // fullSize samples in dataF32; change then edits only what the row tests.
    auto layout = [] (auto&& change)
    {
        PresetLayout s;
        s.payload = block (zlibCompress (floatBytes (ramp (fullSize))));
        change (s);
        return s;
    };
    // Builds a check that every one of the fullSize entries equals expected exactly; ASSERT_EQ
    // leaves the lambda at the first mismatch.
    const auto all = [] (double expected)
    {
        return [expected] (const std::vector<double>& table)
        {
            for (const double v : table)
                ASSERT_EQ (v, expected);
        };
    };

    const std::vector<Case> cases {
        { "version 4, 16384 uncompressed doubles",
          layout (
              [&] (PresetLayout& s)
              {
                  // Version 4 with "none" compression and the "data" property: 16384 raw 8-byte
                  // doubles.
                  s.version = 4;
                  s.compression = "none";
                  s.dataProperty = "data";
                  s.payload = block (doubleBytes (doubles));
              }),
          {},
          [&] (const std::vector<double>& table) { EXPECT_EQ (table, doubles); } },
        { "8192 float samples are interpolated to 16384, ends kept",
          layout ([&] (PresetLayout& s) { s.payload = block (zlibCompress (floatBytes (half))); }),
          {},
          [&] (const std::vector<double>& table)
          {
              // An 8192-sample ramp from -1 to 1, stretched to 16384, must keep its end values
              // exactly and stay within 1e-6 of a straight line.
              EXPECT_EQ (table.front(), -1.0);
              EXPECT_EQ (table.back(), 1.0);
              // A straight line stays a straight line.
              for (size_t i = 0; i < table.size(); i += 97)
                  ASSERT_NEAR (table[i], 2.0 * (double) i / (fullSize - 1) - 1.0, 1e-6) << i;
          } },
        { "one sample fills the table",
          layout ([&] (PresetLayout& s) { s.payload = block (zlibCompress (floatBytes ({ 0.375 }))); }),
          {},
          all (0.375) },
        { "7 bytes with no compression hold one sample",
          layout (
              [&] (PresetLayout& s)
              {
                  // 4 bytes of one float plus 3 stray bytes: only whole 4-byte samples count, so
                  // the decoder sees one sample and fills the table with it.
                  auto bytes = floatBytes ({ -0.625 });
                  bytes.insert (bytes.end(), { 9, 9, 9 });
                  s.compression = "none";
                  s.payload = block (bytes);
              }),
          {},
          all (-0.625) },
        { "missing compression means none, version 3 accepted",
          layout (
              [&] (PresetLayout& s)
              {
                  // Version 3 with no compression property: the bytes are read as raw floats, and
                  // two equal samples give a flat 0.5 table.
                  s.version = 3;
                  s.compression = juce::var();
                  s.payload = block (floatBytes ({ 0.5, 0.5 }));
              }),
          {},
          all (0.5) },
        { "dataF32 wins over data",
          layout (
              [&] (PresetLayout& s)
              {
                  // Both names are present, dataF32 holding 0.25 and data holding 0.75; expecting
                  // 0.25 everywhere shows dataF32 is chosen.
                  s.compression = "none";
                  s.payload = block (floatBytes ({ 0.25 }));
                  s.extraProperty = "data";
                  s.extraPayload = block (doubleBytes ({ 0.75 }));
              }),
          {},
          all (0.25) },
        { "compression in capitals",
          layout ([] (PresetLayout& s) { s.compression = "ZLIB"; }),
          "Unsupported compression type: ZLIB",
          {} },
        { "version 6",
          layout ([] (PresetLayout& s) { s.version = 6; }),
          "Unsupported format version: 6 (expected 3, 4, or 5)",
          {} },
        { "no version",
          layout ([] (PresetLayout& s) { s.version = juce::var(); }),
          "Unsupported format version: 0 (expected 3, 4, or 5)",
          {} },
        { "another root",
          layout ([] (PresetLayout& s) { s.rootType = "KXDPreset"; }),
          "ValueTree is not a Preset type",
          {} },
        { "no transferFunction",
          layout ([] (PresetLayout& s) { s.withTransferFunction = false; }),
          "Missing transferFunction element",
          {} },
        { "no baseLayer",
          layout ([] (PresetLayout& s) { s.withBaseLayer = false; }),
          "Missing or invalid baseLayer element",
          {} },
        { "baseLayer without samples",
          layout ([] (PresetLayout& s) { s.dataProperty = {}; }),
          "Missing or invalid baseLayer element",
          {} },
        { "samples stored as text",
          layout ([] (PresetLayout& s) { s.payload = "0.5"; }),
          "Failed to extract binary data from baseLayer",
          {} },
        { "a stream of no samples",
          layout (
              [] (PresetLayout& s) {
                  // Three bytes inflate to less than one 4-byte float, so the stream yields zero
                  // samples.
                  s.payload = block (zlibCompress ({ 1, 2, 3 }));
              }),
          "Empty base layer payload",
          {} },
    };

    // SCOPED_TRACE adds the row name to any failure message inside the loop body.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto result = decode (toBytes (buildTree (c.layout)));
        if (c.error.isEmpty())
        {
            // A failed ASSERT here ends the whole test, so later rows do not run; it also keeps
            // c.check from being called on a short or empty table.
            ASSERT_TRUE (result.ok) << result.error;
            EXPECT_TRUE (result.error.isEmpty());
            ASSERT_EQ (result.table.size(), (size_t) fullSize);
            c.check (result.table);
        }
        else
        {
            EXPECT_FALSE (result.ok);
            EXPECT_EQ (result.error, c.error);
            // A refused file must not hand back part of a curve.
            EXPECT_TRUE (result.table.empty());
        }
    }

    // A null pointer with a nonzero size and a valid pointer with size 0 give the same text.
    EXPECT_EQ (decodeTransferFunctionPreset (nullptr, 10, fullSize).error, "Invalid data: null or empty");
    const char garbage[] = "not a tree at all";
    EXPECT_EQ (decodeTransferFunctionPreset (garbage, 0, fullSize).error, "Invalid data: null or empty");
    // sizeof counts the terminating zero, so 18 bytes of text that do not parse as a tree.
    EXPECT_EQ (decodeTransferFunctionPreset (garbage, sizeof (garbage), fullSize).error,
               "Failed to parse ValueTree from data");
    // A default-constructed ValueTree is invalid and is refused before any type check.
    EXPECT_EQ (decodeTransferFunctionPresetTree ({}, fullSize).error, "Invalid ValueTree");
}

// Every row must fail with an empty table; rows with an empty error only require some error text,
// since random input may fail at different stages.
TEST (TransferFunctionPresetFormat, HostileBytesGiveAnErrorWithoutPartOfACurve)
{
    // A valid compressed full curve, used as the base for the truncated and damaged streams.
    const auto curveStream = zlibCompress (floatBytes (ramp (fullSize)));
    auto withPayload = [] (std::vector<std::uint8_t> payload)
    {
        PresetLayout s;
        s.payload = block (payload);
        return toBytes (buildTree (s));
    };
    // Appends one byte per int, the first byte of its storage, which on the little-endian machine
    // these tests assume is the low byte.
    auto raw = [] (std::initializer_list<int> bytes)
    {
        juce::MemoryBlock b;
        for (int v : bytes)
            b.append (&v, 1);
        return b;
    };
    // Seeded mt19937, so each seed gives the same bytes on every run and a failure can be
    // reproduced.
    auto randomBytes = [] (unsigned seed, size_t size)
    {
        std::mt19937 rng (seed);
        juce::MemoryBlock b (size);
        for (size_t i = 0; i < size; ++i)
            b[i] = (char) (rng() & 0xff);
        return b;
    };

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        juce::String error; // empty: any error
    };
    const std::vector<Case> cases {
        { "zlib stream cut in half",
          withPayload ({ curveStream.begin(), curveStream.begin() + (long) curveStream.size() / 2 }),
          "Damaged or truncated zlib stream in baseLayer" },
        { "zlib stream with a damaged middle",
          withPayload (
              [&]
              {
                  // XOR with 0x5a flips bits in bytes 40 to 59, damaging the middle of the stream
                  // while leaving its header intact.
                  auto damaged = curveStream;
                  for (size_t i = 40; i < 60; ++i)
                      damaged[i] ^= 0x5a;
                  return damaged;
              }()),
          "Damaged or truncated zlib stream in baseLayer" },
        { "inflation bomb: 64 MiB of zeros",
          withPayload (zlibCompress (std::vector<std::uint8_t> (64u << 20, 0))),
          "Compressed baseLayer payload too large: cap reached before the end" },
        { "a NaN sample",
          withPayload (zlibCompress (floatBytes ({ 0.0, std::numeric_limits<double>::quiet_NaN(), 0.0 }))),
          "Base layer payload holds a sample that is not finite" },
        { "an infinite sample", withPayload (zlibCompress (floatBytes ({ 0.0, HUGE_VAL }))),
          "Base layer payload holds a sample that is not finite" },
        // "Preset", no properties, then a child count of 2^30.
        { "a tree claiming 2^30 children", raw ({ 'P', 'r', 'e', 's', 'e', 't', 0, 0, 4, 0, 0, 0, 0x40 }),
          "Failed to parse ValueTree from data" },
        // "Preset" with one property "x" whose value claims just under 2 GiB.
        { "a block claiming 2 GiB",
          raw ({ 'P', 'r', 'e', 's', 'e', 't', 0, 1, 1, 'x', 0, 4, 0xf0, 0xff, 0xff, 0x7f, 8, 1, 2, 3 }),
          "Failed to parse ValueTree from data" },
        { "random bytes 1", randomBytes (1, 64), {} },
        { "random bytes 2", randomBytes (2, 4096), {} },
        { "random bytes 3", randomBytes (3, 3), {} },
    };

    // The same checks for every row: not ok, no table, and either the exact text or any non-empty
    // one.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto result = decode (c.bytes);
        EXPECT_FALSE (result.ok);
        EXPECT_TRUE (result.table.empty());
        if (c.error.isNotEmpty())
            EXPECT_EQ (result.error, c.error);
        else
            EXPECT_TRUE (result.error.isNotEmpty());
    }
}

// The encoder's output is parsed with juce::ValueTree::readFromData and checked for property
// names, order, counts and types.
TEST (TransferFunctionPresetFormat, EncoderWritesTheStoredTreeAndTheLevel9Stream)
{
    const auto curve = ramp (fullSize, -1.75, 1.5);
    const auto encoded = encodeTransferFunctionPreset (curve, "Ann");
    ASSERT_TRUE (encoded.ok) << encoded.error;
    EXPECT_TRUE (encoded.error.isEmpty());

    // Read back with the framework's own reader, as other programs would.
    const auto root = juce::ValueTree::readFromData (encoded.data.getData(), encoded.data.getSize());
    ASSERT_TRUE (root.hasType ("Preset"));
    // Exactly one root property, formatVersion, stored as the int 5 rather than another var type.
    ASSERT_EQ (root.getNumProperties(), 1);
    EXPECT_EQ (root.getPropertyName (0).toString(), "formatVersion");
    EXPECT_TRUE (root["formatVersion"].isInt());
    EXPECT_EQ ((int) root["formatVersion"], 5);
    ASSERT_EQ (root.getNumChildren(), 2);

    const auto metadata = root.getChild (0);
    ASSERT_TRUE (metadata.hasType ("metadata"));
    // The metadata child must hold exactly these four string properties, in this order.
    const juce::StringArray metadataNames { "name", "artist", "tags", "description" };
    ASSERT_EQ (metadata.getNumProperties(), metadataNames.size());
    for (int i = 0; i < metadataNames.size(); ++i)
    {
        EXPECT_EQ (metadata.getPropertyName (i).toString(), metadataNames[i]);
        EXPECT_TRUE (metadata[metadata.getPropertyName (i)].isString());
    }
    EXPECT_EQ (metadata["artist"].toString(), "Ann");
    // Only the artist is passed to the encoder, so the name is written as an empty string rather
    // than left out.
    EXPECT_EQ (metadata["name"].toString(), "");

    const auto transferFunction = root.getChild (1);
    ASSERT_TRUE (transferFunction.hasType ("transferFunction"));
    ASSERT_EQ (transferFunction.getNumProperties(), 1);
    // transferFunction records the table length as its only property.
    EXPECT_EQ ((int) transferFunction["tableSize"], fullSize);
    ASSERT_EQ (transferFunction.getNumChildren(), 1);

    const auto baseLayer = transferFunction.getChild (0);
    ASSERT_TRUE (baseLayer.hasType ("baseLayer"));
    ASSERT_EQ (baseLayer.getNumProperties(), 2);
    EXPECT_EQ (baseLayer.getPropertyName (0).toString(), "compression");
    EXPECT_EQ (baseLayer["compression"].toString(), "zlib");
    EXPECT_EQ (baseLayer.getPropertyName (1).toString(), "dataF32");
    const auto* stored = baseLayer["dataF32"].getBinaryData();
    ASSERT_NE (stored, nullptr);
    // The stored stream must equal compress2 at level 9 of the float bytes, byte for byte, so any
    // change to the encoder's zlib settings fails here.
    const auto expected = zlibCompress (floatBytes (curve), 9);
    ASSERT_EQ (stored->getSize(), expected.size());
    EXPECT_EQ (std::memcmp (stored->getData(), expected.data(), expected.size()), 0);

    // One sample short of fullSize is refused with the size in the error text, and no data is
    // produced.
    const auto shortCurve = encodeTransferFunctionPreset (ramp (fullSize - 1), {});
    EXPECT_FALSE (shortCurve.ok);
    EXPECT_EQ (shortCurve.error, "Base layer size mismatch: expected 16384, got 16383");
    EXPECT_TRUE (shortCurve.data.isEmpty());

    // A single NaN at index 100 is enough to refuse encoding.
    auto withNaN = curve;
    withNaN[100] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE (encodeTransferFunctionPreset (withNaN, {}).ok);
}

// A seeded random curve in [-3, 3) must come back equal to its float-rounded copy, with version 5
// and the artist readable from the same bytes.
TEST (TransferFunctionPresetFormat, RoundTripGivesTheFloatRoundedCurve)
{
    std::mt19937 rng (7);
    std::uniform_real_distribution<double> values (-3.0, 3.0);
    std::vector<double> curve (fullSize);
    for (auto& v : curve)
        v = values (rng);

    const auto encoded = encodeTransferFunctionPreset (curve, "Ann");
    ASSERT_TRUE (encoded.ok);
    const auto decoded = decode (encoded.data);
    ASSERT_TRUE (decoded.ok) << decoded.error;
    EXPECT_EQ (decoded.table, floatRounded (curve));
    EXPECT_EQ (readTransferFunctionPresetVersion (encoded.data.getData(), (int) encoded.data.getSize()), 5);
    EXPECT_EQ (
        readTransferFunctionPresetMetadata (encoded.data.getData(), (int) encoded.data.getSize()).artist,
        "Ann");
}

TEST (TransferFunctionPresetFormat, MetadataReaderAndVersionProbe)
{
    // Builds files from the default layout with no payload set, since the metadata and version
    // readers are checked without sample data.
    auto bytesOf = [] (auto&& change)
    {
        PresetLayout s;
        change (s);
        return toBytes (buildTree (s));
    };
    const auto version2 = bytesOf ([] (PresetLayout& s) { s.version = 2; });
    const auto noMetadata = bytesOf ([] (PresetLayout& s) { s.withMetadata = false; });
    const auto noVersion = bytesOf ([] (PresetLayout& s) { s.version = juce::var(); });
    const auto otherRoot = bytesOf ([] (PresetLayout& s) { s.rootType = "KXDPreset"; });

    const auto meta = [] (const juce::MemoryBlock& b)
    { return readTransferFunctionPresetMetadata (b.getData(), (int) b.getSize()); };
    const auto version = [] (const juce::MemoryBlock& b)
    { return readTransferFunctionPresetVersion (b.getData(), (int) b.getSize()); };

    const PresetMetadata full { "Grit", "Ann", "Warm,Bass", "Fuzz", "grit-1" };
    EXPECT_EQ (meta (version2), full); // the version is not looked at
    // With no metadata child, another root type, or a null pointer, the reader returns a default
    // PresetMetadata rather than an error.
    EXPECT_EQ (meta (noMetadata), PresetMetadata {});
    EXPECT_EQ (meta (otherRoot), PresetMetadata {});
    EXPECT_EQ (readTransferFunctionPresetMetadata (nullptr, 5), PresetMetadata {});

    EXPECT_EQ (version (version2), 2);
    // A missing version reads as 0, the same value returned for another root, unparsable bytes and
    // a null pointer.
    EXPECT_EQ (version (noVersion), 0);
    EXPECT_EQ (version (otherRoot), 0);
    EXPECT_EQ (readTransferFunctionPresetVersion ("xyz", 3), 0);
    EXPECT_EQ (readTransferFunctionPresetVersion (nullptr, 0), 0);
}

TEST (TransferFunctionPresetFormat, ResamplingEdges)
{
    // Asking for 1 sample keeps the first value; asking for 0 gives an empty vector.
    EXPECT_EQ (resampleTable ({ 2.0, 4.0, 6.0 }, 1), std::vector<double> { 2.0 });
    EXPECT_EQ (resampleTable ({ 2.0, 4.0 }, 0), std::vector<double> {});
    // An empty source gives zeros; a single value is repeated.
    EXPECT_EQ (resampleTable ({}, 3), (std::vector<double> { 0.0, 0.0, 0.0 }));
    EXPECT_EQ (resampleTable ({ 5.0 }, 3), (std::vector<double> { 5.0, 5.0, 5.0 }));
    // Linear interpolation: {0, 1} stretched to 5 samples gives steps of 0.25.
    EXPECT_EQ (resampleTable ({ 0.0, 1.0 }, 5), (std::vector<double> { 0.0, 0.25, 0.5, 0.75, 1.0 }));
    // Shrinking {0, 8, 2} to 2 samples keeps only the ends, so the middle value 8 is skipped.
    EXPECT_EQ (resampleTable ({ 0.0, 8.0, 2.0 }, 2), (std::vector<double> { 0.0, 2.0 }));

    // A block shorter than the asked count reads the missing samples as 0 instead of past its end.
    const juce::MemoryBlock oneFloat ("\x00\x00\x80\x3f", 4); // 1.0f
    EXPECT_EQ (bytesToDoubles (oneFloat, 2, true), (std::vector<double> { 1.0, 0.0 }));
}
