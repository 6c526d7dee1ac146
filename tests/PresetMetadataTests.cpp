/*
 * Tests reading preset metadata and the bounded tree reader, both fed serialized ValueTree bytes.
 * Each case builds a tree, or writes raw stream bytes by hand, and passes a pointer and size to
 * readMetadata, isWellFormedValueTreeData or readUntrustedValueTree. For anything readMetadata
 * cannot use, it is expected to return a default-constructed PresetMetadata, so equality with that
 * record is the failure check. The reader tests pin both bounds: the largest real state must
 * round-trip as equivalent, while small crafted files that declare millions of nodes must be
 * rejected.
 */
#include "formats/PresetMetadata.h"
#include "formats/UntrustedValueTreeReader.h"
#include "support/FullPatchFixture.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <limits>

using namespace plugin_preset;

namespace
{
using test_support::fullPatch;
// Serializes through the shared fixture helper, so every case parses the same byte format.
juce::MemoryBlock toBytes (const juce::ValueTree& tree)
{
    return test_support::valueTreeBytes (tree);
}
} // namespace

TEST (PresetMetadata, ReadsNameTagsAndLaneSummaryOfAFullPatch)
{
    const auto bytes = toBytes (fullPatch());
    const auto meta = readMetadata (bytes.getData(), bytes.getSize());
    EXPECT_EQ (meta.name, juce::String ("Warm Tape"));
    EXPECT_EQ (meta.description, juce::String ("Gentle odd harmonics"));
    EXPECT_EQ (meta.tags, juce::String ("warm,tape"));
    EXPECT_EQ (meta.artist, juce::String ("Ada"));
    EXPECT_EQ (meta.createdAt, juce::String ("2025-03-01T10:00:00Z"));
    // These two come from the lane summary rather than from the metadata child.
    EXPECT_EQ (meta.numLanes, 12);
    EXPECT_EQ (meta.mixerMode, 2);
}

TEST (PresetMetadata, MissingPartsGiveEmptyFields)
{
    juce::ValueTree root ("KXDPreset");
    juce::ValueTree meta ("metadata");
    meta.setProperty ("name", "Only a name", nullptr);
    root.appendChild (meta, nullptr);
    const auto bytes = toBytes (root);
    const auto result = readMetadata (bytes.getData(), bytes.getSize());
    EXPECT_EQ (result.name, juce::String ("Only a name"));
    EXPECT_TRUE (result.artist.isEmpty());
    // Without any lane data, both numeric fields keep -1 rather than 0.
    EXPECT_EQ (result.numLanes, -1);
    EXPECT_EQ (result.mixerMode, -1);
}

// Text fields stored as numbers are shown as text, except NaN and infinity, which JUCE cannot
// turn into text safely: those fields read as empty.
TEST (PresetMetadata, NumbersInTextFieldsAreTextUnlessNotFinite)
{
    struct Case
    {
        juce::var stored;
        juce::String expected;
    };
    // The same value is stored as both name and artist, so both text fields go through the same
    // conversion. An integer prints without a decimal point, and 2.5 prints as written.
    const Case cases[] = {
        { 42, "42" },
        { 2.5, "2.5" },
        { std::numeric_limits<double>::quiet_NaN(), {} },
        { std::numeric_limits<double>::infinity(), {} },
        { -std::numeric_limits<double>::infinity(), {} },
    };
    for (const auto& c : cases)
    {
        juce::ValueTree root ("KXDPreset");
        juce::ValueTree meta ("metadata");
        meta.setProperty ("name", c.stored, nullptr);
        meta.setProperty ("artist", c.stored, nullptr);
        root.appendChild (meta, nullptr);
        const auto bytes = toBytes (root);
        const auto result = readMetadata (bytes.getData(), bytes.getSize());
        EXPECT_EQ (result.name, c.expected) << c.expected;
        EXPECT_EQ (result.artist, c.expected) << c.expected;
    }
}

TEST (PresetMetadata, GarbageGivesTheEmptyRecord)
{
    // A default-constructed record is the reference for rejected input: every field must equal its
    // default.
    const plugin_preset::PresetMetadata empty;
    const auto good = toBytes (fullPatch());

    std::vector<juce::MemoryBlock> inputs;
    inputs.emplace_back();                                    // no bytes at all
    inputs.push_back (toBytes (juce::ValueTree ("Preset")));  // another tree type
    inputs.emplace_back (good.getData(), good.getSize() / 2); // truncated
    {
        juce::MemoryBlock random (2048);
        juce::Random rng (1234);
        rng.fillBitsRandomly (random.getData(), random.getSize());
        inputs.push_back (random);
    }
    {
        // A valid type followed by a claim of two billion children.
        juce::MemoryOutputStream out;
        out.writeString ("KXDPreset");
        out.writeCompressedInt (0);
        // Nothing follows the child count. A reader that loops on, or reserves for, the declared
        // count before checking the bytes left would run past the end.
        out.writeCompressedInt (0x7fffffff);
        inputs.push_back (out.getMemoryBlock());
    }
    {
        // A binary property that claims far more bytes than there are.
        juce::MemoryOutputStream out;
        out.writeString ("KXDPreset");
        // One property, whose value claims 0x7ffffff0 bytes but is followed only by a marker byte
        // and a zero.
        out.writeCompressedInt (1);
        out.writeString ("blob");
        out.writeCompressedInt (0x7ffffff0);
        out.writeByte (8);
        out.writeCompressedInt (0);
        inputs.push_back (out.getMemoryBlock());
    }
    {
        // Nesting far deeper than any real state.
        juce::ValueTree deepest ("KXDPreset");
        // 200 wrappers around the innermost tree give 201 nested levels, all of the same type.
        for (int i = 0; i < 200; ++i)
        {
            juce::ValueTree parent ("KXDPreset");
            parent.appendChild (deepest, nullptr);
            deepest = parent;
        }
        inputs.push_back (toBytes (deepest));
    }

    for (size_t i = 0; i < inputs.size(); ++i)
    {
        // Every input must give the empty record, including the well-formed trees that are not
        // full patches.
        EXPECT_EQ (readMetadata (inputs[i].getData(), inputs[i].getSize()), empty) << "input " << i;
        if (i >= 2) // the first two are well-formed trees, just not full patches
        {
            EXPECT_FALSE (isWellFormedValueTreeData (inputs[i].getData(), inputs[i].getSize()))
                << "input " << i;
        }
    }
    // A null pointer with a nonzero size must also give the empty record rather than being read.
    EXPECT_EQ (readMetadata (nullptr, 100), empty);
}

TEST (PresetMetadata, UntrustedReaderAcceptsEveryWellFormedTree)
{
    const auto tree = fullPatch();
    const auto bytes = toBytes (tree);
    // Equivalence, not just validity, checks that the bounded reader drops no property or child of
    // a real patch.
    const auto read = readUntrustedValueTree (bytes.getData(), bytes.getSize());
    ASSERT_TRUE (read.isValid());
    EXPECT_TRUE (read.isEquivalentTo (tree));
}

TEST (PresetMetadata, TheUntrustedReaderTakesTheLargestStateButNotMillionsOfNodes)
{
    // The most a state can hold: a hundred spline lanes of 128 anchors, each with a gesture.
    juce::ValueTree lanes ("LaneMixer");
    // Each of the 100 lanes holds a Lane, a SplineAnchors node, 128 anchors and 128 gestures: 258
    // nodes per lane, 25,800 in all, plus the mixer itself.
    lanes.setProperty ("numLanes", 100, nullptr);
    for (int l = 0; l < 100; ++l)
    {
        juce::ValueTree lane ("Lane"), anchors ("SplineAnchors");
        for (const auto* name : { "index", "laneId", "amplitude", "blendDepth", "contentType" })
            lane.setProperty (name, l, nullptr);
        for (int a = 0; a < 128; ++a)
        {
            juce::ValueTree anchor ("Anchor"), gesture ("Gesture");
            for (const auto* name : { "x", "y", "tangent", "homeX", "homeY" })
                anchor.setProperty (name, a * 0.01, nullptr);
            gesture.setProperty ("samples", juce::MemoryBlock (32, true), nullptr);
            gesture.setProperty ("count", 2, nullptr);
            anchor.appendChild (gesture, nullptr);
            anchors.appendChild (anchor, nullptr);
        }
        lane.appendChild (anchors, nullptr);
        lanes.appendChild (lane, nullptr);
    }
    auto largest = fullPatch();
    // Swaps the fixture's own lane mixer for the maximal one, so the rest of the patch stays as it
    // is.
    largest.removeChild (largest.getChildWithName ("LaneMixer"), nullptr);
    largest.appendChild (lanes, nullptr);
    const auto bytes = toBytes (largest);
    const auto read = readUntrustedValueTree (bytes.getData(), bytes.getSize());
    ASSERT_TRUE (read.isValid());
    EXPECT_TRUE (read.isEquivalentTo (largest));

    // Two million nodes, each kind of node: empty children, properties spread over children, the
    // elements of one array property. Small files, each gigabytes of memory once built.
    const auto crafted = [] (int children, int propertiesEach, int arrayElements)
    {
        juce::MemoryOutputStream out;
        out.writeString ("KXDPreset");
        // The root carries a property only when array elements are requested.
        out.writeCompressedInt (arrayElements > 0 ? 1 : 0);
        if (arrayElements > 0)
        {
            out.writeString ("list");
            out.writeCompressedInt (1 + 5 + arrayElements); // marker, element count, one byte each
            out.writeByte (7);                              // array
            out.writeCompressedInt (arrayElements);
            for (int i = 0; i < arrayElements; ++i)
                out.writeCompressedInt (0); // a void element
        }
        out.writeCompressedInt (children);
        for (int c = 0; c < children; ++c)
        {
            out.writeString ("L");
            out.writeCompressedInt (propertiesEach);
            for (int p = 0; p < propertiesEach; ++p)
            {
                out.writeString (juce::String::charToString ((juce::juce_wchar) ('a' + p)));
                out.writeCompressedInt (0); // void
            }
            // Each child ends with a child count of 0, so every child is a leaf.
            out.writeCompressedInt (0);
        }
        return out.getMemoryBlock();
    };
    // Children row: 2,000,000 leaves. Properties row: 200,000 children with 10 void properties
    // each, also 2,000,000. Array row: one list of 2,000,000 void elements.
    const struct
    {
        const char* name;
        juce::MemoryBlock bytes;
    } rows[] = {
        { "children", crafted (2000000, 0, 0) },
        { "properties", crafted (200000, 10, 0) },
        { "array elements", crafted (0, 0, 2000000) },
    };
    for (const auto& row : rows)
    {
        // Both the quick well-formedness check and the full reader must reject each row.
        EXPECT_FALSE (isWellFormedValueTreeData (row.bytes.getData(), row.bytes.getSize())) << row.name;
        EXPECT_FALSE (readUntrustedValueTree (row.bytes.getData(), row.bytes.getSize()).isValid())
            << row.name;
    }
}
