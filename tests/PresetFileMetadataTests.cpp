/*
 * Exercises the preset metadata services against files written into a temporary folder. The
 * services covered are rewriting and stamping the "metadata" child, building an upload payload,
 * reading browser metadata and composing display text. Helpers build a tanh curve and encode it as
 * a transfer-function preset, or strip it to look older. Files are read back through the guarded
 * tree reader, so each check sees what the services would see. Several tests confirm that a
 * failing operation leaves the target's bytes unchanged and leaves no ".tmp" sibling behind. The
 * last test bounds how much peak resident memory the browser reader may grow by on crafted files.
 */
#include "formats/UntrustedValueTreeReader.h"
#include "services/presets/BrowserMetadataProvider.h"
#include "services/presets/PresetFileBytes.h"
#include "services/presets/PresetFileMetadata.h"
#include "services/presets/TransferFunctionPresetFormat.h"
#include "support/FullPatchFixture.h"
#include "support/PeakMemory.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Service;
using test_support::TempFolder;
using test_support::valueTreeBytes;

namespace
{
// Builds a 16384-point curve running from tanh(-3) to tanh(3). Index 0 maps to -1 and index 16383
// to +1 before scaling by 3; index 8191 gives -1/16383 and so lies just below zero. The size
// matches the table length decodeFile asks for.
std::vector<double> testCurve()
{
    std::vector<double> curve (16384);
    for (size_t i = 0; i < curve.size(); ++i)
        curve[i] = std::tanh (3.0 * (2.0 * (double) i / 16383.0 - 1.0));
    return curve;
}

// A failed read is recorded as a test failure, but the function still goes on and parses the block
// as it stands.
juce::ValueTree readTree (const juce::File& file)
{
    juce::MemoryBlock bytes;
    EXPECT_TRUE (readPresetFileBytes (file, bytes)) << file.getFullPathName();
    return plugin_preset::readUntrustedValueTree (bytes.getData(), bytes.getSize());
}

// Serialises the tree with valueTreeBytes and stores it under name in the temporary folder,
// returning the written file.
juce::File writeTree (const TempFolder& temp, const juce::String& name, const juce::ValueTree& tree)
{
    const auto bytes = valueTreeBytes (tree);
    return temp.writeBytes (name, bytes.getData(), bytes.getSize());
}

// A transfer-function preset as version 3 wrote it: the curve without any "metadata" child.
juce::File writeVersion3Preset (const TempFolder& temp, const juce::String& name)
{
    // Starts from a current encoding so the curve matches testCurve, then lowers the version
    // property and drops the child.
    const auto encoded = encodeTransferFunctionPreset (testCurve(), "Ann");
    EXPECT_TRUE (encoded.ok);
    auto tree = plugin_preset::readUntrustedValueTree (encoded.data.getData(), encoded.data.getSize());
    tree.setProperty ("formatVersion", 3, nullptr);
    tree.removeChild (tree.getChildWithName ("metadata"), nullptr);
    return writeTree (temp, name, tree);
}

// Decodes with an expected table size of 16384, matching testCurve. Comparing before and after a
// rewrite therefore checks that the curve survived exactly.
std::vector<double> decodeFile (const juce::File& file)
{
    juce::MemoryBlock bytes;
    EXPECT_TRUE (readPresetFileBytes (file, bytes));
    const auto decoded = decodeTransferFunctionPreset (bytes.getData(), (int) bytes.getSize(), 16384);
    EXPECT_TRUE (decoded.ok) << decoded.error;
    return decoded.table;
}
} // namespace

TEST (PresetFileMetadata, RewriteAddsMetadataFirstAndRaisesOldTransferFunctionsToVersion4)
{
    TempFolder temp;
    const auto file = writeVersion3Preset (temp, "Old.tfunc");
    const auto curveBefore = decodeFile (file);
    ASSERT_EQ (curveBefore.size(), 16384u);

    // The metadata is brace-initialised by position; the trailing 0, {}, -1, -1 are the same fill
    // values every test passes.
    ASSERT_TRUE (rewritePresetFileMetadata (file, { "Heavy", "", "Tube, Fuzz", "Ann", 0, {}, -1, -1 }));

    const auto tree = readTree (file);
    EXPECT_EQ ((int) tree.getProperty ("formatVersion"), 4);
    ASSERT_GT (tree.getNumChildren(), 0);
    // getChild (0) checks that the metadata node is the first child, not merely present somewhere.
    const auto metadata = tree.getChild (0);
    EXPECT_TRUE (metadata.hasType ("metadata"));
    EXPECT_EQ (metadata.getProperty ("name").toString(), juce::String ("Heavy"));
    EXPECT_TRUE (metadata.hasProperty ("description")); // stored, though empty
    EXPECT_EQ (metadata.getProperty ("tags").toString(), juce::String ("Tube, Fuzz"));
    EXPECT_EQ (metadata.getProperty ("artist").toString(), juce::String ("Ann"));
    // The curve must decode identically, so the rewrite changed only the metadata and the version.
    EXPECT_EQ (decodeFile (file), curveBefore);
    EXPECT_FALSE (temp.file ("Old.tfunc.tmp").exists());

    // A version-5 preset keeps its version and its remote slug.
    ASSERT_TRUE (stampPresetRemoteMetadata (file, "heavy-7", {}, {}, {}, {}));
    // A fresh current encoding, which the checks below expect to be at version 5.
    const auto encoded = encodeTransferFunctionPreset (testCurve(), "Ann");
    const auto current = temp.writeBytes ("Current.tfunc", encoded.data.getData(), encoded.data.getSize());
    ASSERT_TRUE (stampPresetRemoteMetadata (current, "cur-1", {}, {}, {}, {}));
    // Tags and artist are given empty here, yet the slug stamped just before must still be present
    // afterwards.
    ASSERT_TRUE (rewritePresetFileMetadata (current, { "New", "d", "", "", 0, {}, -1, -1 }));
    const auto currentTree = readTree (current);
    EXPECT_EQ ((int) currentTree.getProperty ("formatVersion"), 5);
    EXPECT_EQ (currentTree.getChildWithName ("metadata").getProperty ("remoteSlug").toString(),
               juce::String ("cur-1"));
}

TEST (PresetFileMetadata, FullPatchRewriteKeepsVersionAndImpulseResponse)
{
    TempFolder temp;
    auto patch = test_support::fullPatch();
    juce::ValueTree impulse ("ImpulseResponse");
    impulse.setProperty ("fileName", "Room.wav", nullptr);
    // A 3000-byte zero-filled binary property, so the equivalence check below covers binary data
    // surviving the rewrite.
    impulse.setProperty ("data", juce::MemoryBlock (3000, true), nullptr);
    patch.appendChild (impulse, nullptr);
    const auto file = writeTree (temp, "Patch.kxdpreset", patch);

    ASSERT_TRUE (rewritePresetFileMetadata (file, { "Renamed", "New text", "Warm", "Bo", 0, {}, -1, -1 }));
    const auto tree = readTree (file);
    EXPECT_EQ ((int) tree.getProperty ("formatVersion"), 4);
    EXPECT_TRUE (tree.getChildWithName ("ImpulseResponse").isEquivalentTo (impulse));
    EXPECT_TRUE (tree.getChildWithName ("LaneMixer").isEquivalentTo (patch.getChildWithName ("LaneMixer")));
    const auto metadata = tree.getChildWithName ("metadata");
    EXPECT_EQ (metadata.getProperty ("name").toString(), juce::String ("Renamed"));
    // The rewrite does not replace the creation time already stored in the fixture.
    EXPECT_EQ (metadata.getProperty ("createdAt").toString(), juce::String ("2025-03-01T10:00:00Z")); // kept

    // An old full patch is raised to version 2, no further.
    auto old = test_support::fullPatch();
    old.setProperty ("formatVersion", 1, nullptr);
    const auto oldFile = writeTree (temp, "Old.kxdpreset", old);
    // An all-default metadata value is still a successful rewrite, and it still raises the
    // version.
    ASSERT_TRUE (rewritePresetFileMetadata (oldFile, {}));
    EXPECT_EQ ((int) readTree (oldFile).getProperty ("formatVersion"), 2);

    // Any other kind of file keeps its version.
    const auto other = writeTree (temp, "notes.bin", juce::ValueTree ("Other"));
    ASSERT_TRUE (rewritePresetFileMetadata (other, { "x", {}, {}, {}, 0, {}, -1, -1 }));
    // A root of another type never gains a formatVersion property.
    EXPECT_FALSE (readTree (other).hasProperty ("formatVersion"));
}

TEST (PresetFileMetadata, StampStoresOnlyWhatIsGivenAndJoinsTags)
{
    TempFolder temp;
    const auto file = writeTree (temp, "Patch.kxdpreset", test_support::fullPatch());

    ASSERT_TRUE (stampPresetRemoteMetadata (file, {}, {}, {}, {}, {})); // empty: nothing changes
    auto metadata = readTree (file).getChildWithName ("metadata");
    EXPECT_EQ (metadata.getProperty ("name").toString(), juce::String ("Warm Tape"));
    EXPECT_EQ (metadata.getProperty ("description").toString(), juce::String ("Gentle odd harmonics"));
    EXPECT_EQ (metadata.getProperty ("tags").toString(), juce::String ("warm,tape"));
    EXPECT_FALSE (metadata.hasProperty ("remoteSlug"));

    ASSERT_TRUE (
        stampPresetRemoteMetadata (file, "warm-tape-12", "Warm Tape II", {}, { "Warm", "Bass" }, "Cy"));
    const auto tree = readTree (file);
    metadata = tree.getChildWithName ("metadata");
    EXPECT_EQ (metadata.getProperty ("remoteSlug").toString(), juce::String ("warm-tape-12"));
    EXPECT_EQ (metadata.getProperty ("name").toString(), juce::String ("Warm Tape II"));
    EXPECT_EQ (metadata.getProperty ("description").toString(), juce::String ("Gentle odd harmonics"));
    EXPECT_EQ (metadata.getProperty ("tags").toString(), juce::String ("Warm, Bass"));
    EXPECT_EQ (metadata.getProperty ("artist").toString(), juce::String ("Cy"));
    // Stamping the full patch leaves it at version 4.
    EXPECT_EQ ((int) tree.getProperty ("formatVersion"), 4);
}

TEST (PresetFileMetadata, UploadPayloadIsThePresetWithoutMetadata)
{
    TempFolder temp;
    const auto patch = test_support::fullPatch();
    const auto file = writeTree (temp, "Patch.kxdpreset", patch);

    // Seeded with stale bytes to show that the payload is replaced, not appended to.
    juce::MemoryBlock payload ("stale", 5);
    ASSERT_TRUE (readPresetForUpload (file, payload));
    // The expected payload is the same tree serialised again without its metadata child.
    auto expected = patch.createCopy();
    expected.removeChild (expected.getChildWithName ("metadata"), nullptr);
    EXPECT_EQ (payload, valueTreeBytes (expected));
    EXPECT_EQ (readTree (file).getNumChildren(), patch.getNumChildren()); // the file itself is untouched

    // Without metadata the whole tree is re-encoded.
    const auto bare = writeVersion3Preset (temp, "Bare.tfunc");
    juce::MemoryBlock barePayload;
    ASSERT_TRUE (readPresetForUpload (bare, barePayload));
    EXPECT_EQ (barePayload, valueTreeBytes (readTree (bare)));
}

TEST (PresetFileMetadata, UnreadableFilesGiveDefaultsAndAreLeftAsTheyWere)
{
    TempFolder temp;
    // Bytes that the guarded reader does not accept as a tree.
    const char garbage[] = "\x05Preset\x00\xff\xff\xff\x7f not a tree";
    const auto damaged = temp.writeBytes ("Damaged.tfunc", garbage, sizeof (garbage));
    const auto empty = temp.writeBytes ("Empty.kxdpreset", "", 0);
    temp.file ("Folder.tfunc").createDirectory();

    // Covers damaged bytes, an empty file, a missing path, a directory named like a preset and a
    // default-constructed File.
    for (const auto& file :
         { damaged, empty, temp.file ("Missing.tfunc"), temp.file ("Folder.tfunc"), juce::File() })
    {
        const auto label = file.getFullPathName();
        // A file read whole but not parsed keeps its creation time; one that cannot be read has none.
        BrowserMetadata expected;
        if (file == damaged || file == empty)
            expected.createdAtMs = fileCreationTimeMs (file);
        EXPECT_EQ (readTransferFunctionBrowserMetadata (file), expected) << label;
        // The generic reader gives an empty .kxdpreset no creation time, unlike the
        // transfer-function reader. Only the damaged file yields a creation time from both
        // readers.
        EXPECT_EQ (readPresetBrowserMetadata (file), file == damaged ? expected : BrowserMetadata {})
            << label;
        EXPECT_FALSE (rewritePresetFileMetadata (file, { "x", {}, {}, {}, 0, {}, -1, -1 })) << label;
        EXPECT_FALSE (stampPresetRemoteMetadata (file, "slug", "x", {}, {}, {})) << label;
        juce::MemoryBlock payload ("stale", 5);
        EXPECT_FALSE (readPresetForUpload (file, payload)) << label;
        // Every failing upload read must also clear the stale payload.
        EXPECT_TRUE (payload.isEmpty()) << label;
    }
    juce::MemoryBlock after;
    // The damaged file must still hold exactly its original bytes afterwards.
    ASSERT_TRUE (readPresetFileBytes (damaged, after));
    EXPECT_EQ (after, juce::MemoryBlock (garbage, sizeof (garbage)));
    EXPECT_FALSE (temp.file ("Damaged.tfunc.tmp").exists());
}

TEST (PresetFileMetadata, LeftOverTemporaryFileIsReplacedAndAFailedWriteKeepsTheTarget)
{
    TempFolder temp;
    const auto file = writeVersion3Preset (temp, "Heavy.tfunc");
    // A stale file with the temporary name the rewrite uses must not block it.
    const auto leftOver = temp.writeText ("Heavy.tfunc.tmp", "half-written junk from a crash");

    ASSERT_TRUE (rewritePresetFileMetadata (file, { "Heavy", {}, {}, {}, 0, {}, -1, -1 }));
    // The rewrite replaced the leftover rather than keeping it alongside.
    EXPECT_FALSE (leftOver.exists());
    EXPECT_EQ (readTree (file).getChildWithName ("metadata").getProperty ("name").toString(),
               juce::String ("Heavy"));

    // A write the disk refuses fails: the target stays as it was.
    juce::MemoryBlock before;
    ASSERT_TRUE (readPresetFileBytes (file, before));
    {
        // While this limit is in force no byte can be written, so the rewrite must fail. Leaving
        // the scope lifts the limit before the file is read back.
        const test_support::ScopedFileSizeLimit nothingFits (0);
        EXPECT_FALSE (rewritePresetFileMetadata (file, { "Lost", {}, {}, {}, 0, {}, -1, -1 }));
    }
    juce::MemoryBlock afterFailure;
    ASSERT_TRUE (readPresetFileBytes (file, afterFailure));
    // The failed rewrite left the target byte for byte as it was.
    EXPECT_EQ (afterFailure, before);
}

TEST (PresetFileMetadata, DisplayText)
{
    struct Case
    {
        juce::String name, artist, description, expected;
    };
    // The name comes first, " by " introduces a non-empty artist and " : " a non-empty
    // description. An empty name still yields the artist part with its leading space.
    const std::vector<Case> cases {
        { "Grit", "", "Fuzz", "Grit : Fuzz" },
        { "Grit", "Ann", "", "Grit by Ann" },
        { "Grit", "Ann", "Fuzz", "Grit by Ann : Fuzz" },
        { "", "Ann", "", " by Ann" },
        { "Grit", "", "", "Grit" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (makePresetDisplayText (c.name, c.artist, c.description), c.expected);
}

TEST (PresetFileMetadata, ProviderReadsBothKindsAndNothingElse)
{
    TempFolder temp;
    // An upper-case extension is still recognised as a full patch.
    const auto patchFile = writeTree (temp, "Tape.KXDPRESET", test_support::fullPatch());
    const auto patch = readPresetBrowserMetadata (patchFile);
    EXPECT_EQ (patch.name, juce::String ("Warm Tape"));
    EXPECT_EQ (patch.description, juce::String ("Gentle odd harmonics"));
    EXPECT_EQ (patch.tags, juce::String ("warm,tape"));
    EXPECT_EQ (patch.author, juce::String ("Ada"));
    EXPECT_EQ (patch.numLanes, 12);
    EXPECT_EQ (patch.mixerMode, 2);
    EXPECT_EQ (patch.createdAtMs, juce::Time (2025, 2, 1, 10, 0, 0, 0, false).toMilliseconds());
    EXPECT_TRUE (patch.remoteSlug.isEmpty());

    auto undated = test_support::fullPatch();
    undated.getChildWithName ("metadata").setProperty ("createdAt", "yesterday", nullptr);
    // A createdAt that does not parse as a timestamp gives 0.
    EXPECT_EQ (readPresetBrowserMetadata (writeTree (temp, "Undated.kxdpreset", undated)).createdAtMs, 0);

    const auto encoded = encodeTransferFunctionPreset (testCurve(), "Ann");
    const auto curveFile = temp.writeBytes ("Curve.Tfunc", encoded.data.getData(), encoded.data.getSize());
    ASSERT_TRUE (stampPresetRemoteMetadata (curveFile, "curve-9", "Curve", "Soft", { "Tube" }, {}));
    const auto curve = readPresetBrowserMetadata (curveFile);
    // For a transfer function the generic reader agrees with the dedicated one.
    EXPECT_EQ (curve, readTransferFunctionBrowserMetadata (curveFile));
    EXPECT_EQ (curve.name, juce::String ("Curve"));
    // The stamp passed no artist, so the author is still the artist the preset was encoded with.
    EXPECT_EQ (curve.author, juce::String ("Ann"));
    EXPECT_EQ (curve.tags, juce::String ("Tube"));
    EXPECT_EQ (curve.remoteSlug, juce::String ("curve-9"));
    EXPECT_EQ (curve.numLanes, -1);
    // A transfer function's creation time is the file's own.
    EXPECT_EQ (curve.createdAtMs, fileCreationTimeMs (curveFile));

    // A transfer function renamed to another extension is not read.
    ASSERT_TRUE (curveFile.copyFileTo (temp.file ("Curve.txt")));
    EXPECT_EQ (readPresetBrowserMetadata (temp.file ("Curve.txt")), BrowserMetadata {});
}

TEST (PresetFileMetadata, ATreeThatWouldNotReadBackIsNotWritten)
{
    // Found by fuzzing: a root named with a byte that is not valid UTF-8 parses, but the framework
    // writes the name back changed, into a file the guarded reader refuses. The stamp and the
    // rewrite must leave such a file as it was instead.
    TempFolder temp;
    const unsigned char bytes[] = { 'K', 'X', 0x80, 0, 0, 0 };
    const auto file = temp.writeBytes ("Odd.tfunc", bytes, sizeof (bytes));
    // The guarded reader accepts these bytes, so the refusals below must come from checking that
    // the tree to be written reads back.
    ASSERT_TRUE (plugin_preset::readUntrustedValueTree (bytes, sizeof (bytes)).isValid());

    EXPECT_FALSE (stampPresetRemoteMetadata (file, "slug", "Name", {}, {}, {}));
    EXPECT_FALSE (rewritePresetFileMetadata (file, { "Name", {}, {}, {}, 0, {}, -1, -1 }));
    juce::MemoryBlock after;
    ASSERT_TRUE (readPresetFileBytes (file, after));
    // Both calls left the file byte for byte as it was.
    EXPECT_EQ (after, juce::MemoryBlock (bytes, sizeof (bytes)));
}

TEST (PresetFileMetadata, TheBrowserReadsAPresetsMetadataInAboutTheMemoryOfItsBytes)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The sanitizers' allocators keep freed memory in quarantine, pad allocations and map shadow
    // memory beside them, so the resident size says nothing about what the reader itself holds.
    GTEST_SKIP() << "peak resident size is not meaningful under a sanitizer";
#endif
    // Full patches with a lane tree of many empty children ("L", no properties, no children: four
    // bytes each). Building such a tree took 26 bytes of memory per byte of file.
    struct Case
    {
        const char* name;
        int laneChildren;
        juce::int64 blobBytes; // a thumbnail of this size, left as a hole in the file
        // Whether the reader is expected to get as far as the metadata name.
        bool metadataRead;
        // Upper bound, in bytes, on the peak resident growth while reading.
        juce::int64 maxGrowth;
    };
    // One byte over 64 MiB of blob; 250000 nodes of four bytes is 1,000,000 bytes; 3 << 20 nodes
    // is 12 MiB. At 26 bytes per byte the last would need about 312 MiB, far above its 36 MiB
    // bound.
    const std::vector<Case> cases {
        { "larger than any download", 0, (64 << 20) + 1, false, 8 << 20 },
        { "as many nodes as the reader takes", 250000, 0, true, 8 << 20 },
        { "twelve megabytes of nodes", 3 << 20, 0, false, 36 << 20 },
    };
    // Growth cannot be measured without resetting the peak, so the test is skipped instead.
    if (!test_support::resetPeakResidentBytes())
        GTEST_SKIP() << "the kernel does not reset the peak resident size here";

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TempFolder temp;
        const auto file = temp.file ("Crafted.kxdpreset");
        {
            juce::ValueTree metadata ("metadata");
            metadata.setProperty ("name", "Crafted", nullptr);
            // Writes the tree by hand in the framework's stream layout: type name, property count,
            // child count, then the children.
            juce::FileOutputStream out (file);
            ASSERT_TRUE (out.openedOk());
            out.writeString ("KXDPreset");
            out.writeCompressedInt (0);
            // The root has no properties and three children: metadata, LaneMixer and Thumbnail.
            out.writeCompressedInt (3);
            metadata.writeToStream (out);
            out.writeString ("LaneMixer");
            out.writeCompressedInt (0);
            out.writeCompressedInt (c.laneChildren);
            for (int i = 0; i < c.laneChildren; ++i)
            {
                out.writeString ("L");
                out.writeCompressedInt (0);
                out.writeCompressedInt (0);
            }
            out.writeString ("Thumbnail");
            // Thumbnail has one property, named png. Its declared size counts the blob plus the
            // one type byte written next.
            out.writeCompressedInt (1);
            out.writeString ("png");
            out.writeCompressedInt ((int) c.blobBytes + 1);
            out.writeByte (8); // binary data
            out.flush();
            // Seeking ahead instead of writing the blob keeps the test fast; the skipped region
            // reads back as zeros.
            ASSERT_TRUE (out.setPosition (out.getPosition() + c.blobBytes));
            // Thumbnail's child count, which ends the tree.
            out.writeCompressedInt (0);
        }

        // Reset right before the read, so the measured growth is the reader's alone.
        ASSERT_TRUE (test_support::resetPeakResidentBytes());
        const auto before = test_support::peakResidentBytes();
        const auto metadata = readPresetBrowserMetadata (file);
        const auto growth = test_support::peakResidentBytes() - before;

        EXPECT_EQ (metadata.name, c.metadataRead ? "Crafted" : "");
        EXPECT_LT (growth, c.maxGrowth) << "file of " << file.getSize() << " bytes";
    }
}
