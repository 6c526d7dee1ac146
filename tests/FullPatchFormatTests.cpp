/*
 * Tests the full-patch preset format from end to end. serialize turns the processor's lane mixer,
 * parameters and settings, plus metadata and an optional impulse response, into ValueTree bytes.
 * deserialize, readFormatVersion and readMetadata read such bytes back. The FullPatchWriter
 * fixture saves from a live PluginAudioProcessor, while the format tests build trees by hand with
 * minimalPatch and without, so each reader check can be reached on its own. makeThumbnail is
 * tested separately with lane mixers whose curves are known in advance.
 */
#include "dsp/CurveTable.h"
#include "dsp/LaneMixer.h"
#include "formats/PresetMetadata.h"
#include "plugin/FullPatchPreset.h"
#include "plugin/PluginAudioProcessor.h"
#include "support/FullPatchFixture.h"
#include "support/ScopedHome.h"

#include <gtest/gtest.h>

#include <xxhash.h>

#include <cinttypes>
#include <cstdio>

using namespace plugin_preset;

namespace
{
juce::MemoryBlock bytesOf (const juce::ValueTree& tree)
{
    return test_support::valueTreeBytes (tree);
}

juce::ValueTree readBack (const SaveResult& saved)
{
    // Parses the saved bytes as a raw ValueTree, bypassing deserialize, so child order and exact
    // properties can be checked.
    return juce::ValueTree::readFromData (saved.data.getData(), saved.data.getSize());
}

// A minimal file that passes every check: the three required children and a version.
juce::ValueTree minimalPatch (const juce::var& version)
{
    // A void version leaves formatVersion out entirely, which the reader reports as version 0. The
    // lane tree carries numLanes 3 and mixerMode 1, so readMetadata has a summary to return.
    juce::ValueTree root ("KXDPreset");
    if (!version.isVoid())
        root.setProperty ("formatVersion", version, nullptr);
    root.appendChild (juce::ValueTree ("PARAMETERS"), nullptr);
    root.appendChild (juce::ValueTree ("pluginSettings"), nullptr);
    juce::ValueTree lanes ("LaneMixer");
    lanes.setProperty ("numLanes", 3, nullptr);
    lanes.setProperty ("mixerMode", 1, nullptr);
    root.appendChild (lanes, nullptr);
    return root;
}

juce::ValueTree without (juce::ValueTree tree, const char* childType)
{
    tree.removeChild (tree.getChildWithName (childType), nullptr);
    return tree;
}

std::string independentHex (const juce::MemoryBlock& block)
{
    // Computes an XXH3 64-bit hash of the bytes and prints it as lowercase hex with no zero
    // padding. It is computed apart from the writer, so the written contentHash can be compared
    // with it.
    char text[32];
    std::snprintf (text, sizeof (text), "%" PRIx64,
                   (std::uint64_t) XXH3_64bits (block.getData(), block.getSize()));
    return text;
}

struct FullPatchWriter : ::testing::Test
{
    test_support::ScopedHome home;
    PluginAudioProcessor processor;

    // Artist, description and tags are fixed; only the creation time and the impulse response vary
    // between tests.
    SaveResult save (const juce::String& createdAt, const ImpulseResponseInfo& impulse = {})
    {
        return serialize (processor.getTransferFunction().getLaneMixer(), processor.getParameterTree(),
                          processor.getSettings(), "Ada", "Bright fuzz", "fuzz,bright", createdAt, impulse);
    }
};
} // namespace

TEST_F (FullPatchWriter, WrittenFileReadsBackWithEveryPartInOrder)
{
    auto& settings = processor.getSettings();
    // Each setting gets a distinct value, so reading each one back under its own key shows it was
    // written.
    settings.oversamplingIndex = 3;
    settings.dcBlockingEnabled = false;
    settings.overflowMode = 2;
    settings.gainLinkEnabled = true;
    settings.autoNormalizeEnabled = true;
    auto* drive = processor.getParameterTree().getParameter ("inputGain");
    drive->setValueNotifyingHost (0.8f);

    const auto saved = save ("2025-03-01T14:05:09.250+01:00");
    ASSERT_TRUE (saved.ok);
    EXPECT_TRUE (saved.error.isEmpty());

    const auto root = readBack (saved);
    ASSERT_TRUE (root.hasType ("KXDPreset"));
    EXPECT_EQ ((int) root["formatVersion"], 4);
    // The written children must appear in exactly this order, with the metadata first and the
    // thumbnail last.
    const juce::StringArray expectedOrder { "metadata", "PARAMETERS", "pluginSettings", "LaneMixer",
                                            "Thumbnail" };
    ASSERT_EQ (root.getNumChildren(), expectedOrder.size());
    for (int i = 0; i < expectedOrder.size(); ++i)
        EXPECT_EQ (root.getChild (i).getType().toString(), expectedOrder[i]);

    const auto metadata = root.getChildWithName ("metadata");
    EXPECT_EQ (metadata["name"].toString(), juce::String()); // named by its file, never inside
    EXPECT_EQ (metadata["description"].toString(), juce::String ("Bright fuzz"));
    EXPECT_EQ (metadata["tags"].toString(), juce::String ("fuzz,bright"));
    EXPECT_EQ (metadata["artist"].toString(), juce::String ("Ada"));
    EXPECT_EQ (metadata["createdAt"].toString(), juce::String ("2025-03-01T14:05:09.250+01:00"));

    const auto loaded = deserialize (saved.data.getData(), (int) saved.data.getSize());
    ASSERT_TRUE (loaded.ok) << loaded.error;
    EXPECT_EQ (loaded.formatVersion, 4);
    EXPECT_FALSE (loaded.hasImpulseResponse);
    EXPECT_TRUE (loaded.parameters.isEquivalentTo (processor.getParameterTree().copyState()));
    EXPECT_TRUE (
        loaded.laneMixer.isEquivalentTo (processor.getTransferFunction().getLaneMixer().toValueTree()));
    // Settings are read back under shorter keys than the fields they came from; oversamplingIndex,
    // for example, becomes oversampling.
    EXPECT_EQ ((int) loaded.pluginSettings["oversampling"], 3);
    EXPECT_FALSE ((bool) loaded.pluginSettings["dcBlocking"]);
    EXPECT_EQ ((int) loaded.pluginSettings["overflowMode"], 2);
    EXPECT_TRUE ((bool) loaded.pluginSettings["gainLink"]);
    EXPECT_TRUE ((bool) loaded.pluginSettings["autoNormalize"]);
    // editingMode is left out of the lane state the file holds.
    EXPECT_FALSE (loaded.laneMixer.hasProperty ("editingMode"));
    EXPECT_EQ (readFormatVersion (saved.data.getData(), (int) saved.data.getSize()), 4);

    const auto thumbnail = root.getChildWithName ("Thumbnail");
    EXPECT_EQ ((int) thumbnail["numSamples"], 128);
    EXPECT_EQ ((int) thumbnail["numMorphPositions"], 5);
    ASSERT_NE (thumbnail["samples"].getBinaryData(), nullptr);
    // 2560 bytes is 5 morph positions × 128 samples × 4 bytes per float.
    EXPECT_EQ (thumbnail["samples"].getBinaryData()->getSize(), (size_t) 2560);
}

TEST_F (FullPatchWriter, AnEmptyCreationTimeIsStampedWithTheCurrentLocalTime)
{
    const auto before = juce::Time::getCurrentTime();
    const auto root = readBack (save ({}));
    const auto stamp = root.getChildWithName ("metadata")["createdAt"].toString();
    const auto parsed = juce::Time::fromISO8601 (stamp);
    EXPECT_TRUE (stamp.containsChar ('T')) << stamp;
    // One second of slack on either side of the save allows for rounding in the stamp and for the
    // clock moving during the test.
    EXPECT_GE (parsed.toMilliseconds(), before.toMilliseconds() - 1000) << stamp;
    EXPECT_LE (parsed.toMilliseconds(), juce::Time::getCurrentTime().toMilliseconds() + 1000) << stamp;
}

TEST_F (FullPatchWriter, TheImpulseResponseTravelsAsAKeyOrAsItsBytes)
{
    ImpulseResponseInfo factory;
    // With a factory key, the file stores only the key and the file name, with no audio bytes and
    // no hash.
    factory.factoryKey = "Cabinets/4x12.wav";
    factory.fileName = "4x12.wav";
    const auto keyed = readBack (save ("t", factory)).getChildWithName ("ImpulseResponse");
    ASSERT_TRUE (keyed.isValid());
    EXPECT_EQ (keyed["fileName"].toString(), juce::String ("4x12.wav"));
    EXPECT_EQ (keyed["factoryKey"].toString(), juce::String ("Cabinets/4x12.wav"));
    EXPECT_FALSE (keyed.hasProperty ("data"));
    EXPECT_FALSE (keyed.hasProperty ("contentHash"));

    ImpulseResponseInfo user;
    user.fileName = "room.wav";
    // 21 is the length of the literal, so the block holds exactly those characters.
    user.data = juce::MemoryBlock ("RIFF-some-audio-bytes", 21);
    user.contentHash = juce::String (independentHex (user.data));
    const auto saved = save ("t", user);
    const auto embedded = readBack (saved).getChildWithName ("ImpulseResponse");
    ASSERT_TRUE (embedded.isValid());
    EXPECT_FALSE (embedded.hasProperty ("factoryKey"));
    ASSERT_NE (embedded["data"].getBinaryData(), nullptr);
    EXPECT_EQ (*embedded["data"].getBinaryData(), user.data);
    // The written hash must equal the XXH3 hex computed independently of the writer.
    EXPECT_EQ (embedded["contentHash"].toString().toStdString(), independentHex (user.data));

    const auto loaded = deserialize (saved.data.getData(), (int) saved.data.getSize());
    ASSERT_TRUE (loaded.ok);
    EXPECT_TRUE (loaded.hasImpulseResponse);
    EXPECT_EQ (loaded.impulseResponse.fileName, juce::String ("room.wav"));
    EXPECT_EQ (loaded.impulseResponse.data, user.data);
}

TEST (FullPatchFormat, ReaderChecksRunInOrderWithTheirTexts)
{
    // A valid version-4 file; each case below damages it in one way.
    const auto good = bytesOf (minimalPatch (4));
    struct Case
    {
        const char* label;
        juce::MemoryBlock bytes;
        juce::String error;
        int version; // what readFormatVersion says of the same bytes
    };
    // Cases follow the reader's order of checks: empty data, unparsable data or a wrong root, a
    // bad version, then each required child, with parameters checked before settings and lanes.
    // readFormatVersion still reports 4 when a later child check fails. It returns 0 for a
    // malformed or absent version, while -3 is returned as it stands.
    std::vector<Case> cases = {
        { "no bytes", {}, "Empty data", 0 },
        { "garbage", juce::MemoryBlock ("not a tree at all", 17), "Not a valid .kxdpreset file", 0 },
        { "truncated", juce::MemoryBlock (good.getData(), good.getSize() - 3), "Not a valid .kxdpreset file",
          0 },
        { "other root", bytesOf (juce::ValueTree ("Preset")), "Not a valid .kxdpreset file", 0 },
        { "version 0", bytesOf (minimalPatch (0)), "Unknown format version: 0", 0 },
        { "no version", bytesOf (minimalPatch ({})), "Unknown format version: 0", 0 },
        { "negative version", bytesOf (minimalPatch (-3)), "Unknown format version: -3", -3 },
        { "text version", bytesOf (minimalPatch ("four")), "Unknown format version: 0", 0 },
        { "no parameters", bytesOf (without (minimalPatch (4), "PARAMETERS")), "Missing APVTS parameters",
          4 },
        { "no settings", bytesOf (without (minimalPatch (4), "pluginSettings")), "Missing plugin settings",
          4 },
        { "no lanes", bytesOf (without (minimalPatch (4), "LaneMixer")), "Missing LaneMixer state", 4 },
        { "nothing required",
          bytesOf (
              without (without (without (minimalPatch (4), "LaneMixer"), "pluginSettings"), "PARAMETERS")),
          "Missing APVTS parameters", 4 },
    };
    for (const auto& c : cases)
    {
        const auto result = deserialize (c.bytes.getData(), (int) c.bytes.getSize());
        EXPECT_FALSE (result.ok) << c.label;
        EXPECT_EQ (result.error, c.error) << c.label;
        // Every failure leaves the lane mixer tree invalid.
        EXPECT_FALSE (result.laneMixer.isValid()) << c.label;
        EXPECT_EQ (readFormatVersion (c.bytes.getData(), (int) c.bytes.getSize()), c.version) << c.label;
    }
    // A null pointer or a negative size counts as no data, even when the other argument looks
    // valid.
    EXPECT_EQ (deserialize (nullptr, 100).error, juce::String ("Empty data"));
    EXPECT_EQ (deserialize (good.getData(), -1).error, juce::String ("Empty data"));
    EXPECT_EQ (readFormatVersion (nullptr, 100), 0);
    EXPECT_EQ (readFormatVersion (good.getData(), 0), 0);
}

TEST (FullPatchFormat, NewerVersionsLoadAndOptionalPartsMayBeMissing)
{
    // Versions 1 and 7, below and above the written 4, load just as the written version does.
    for (int version : { 1, 4, 7 })
    {
        const auto bytes = bytesOf (minimalPatch (version));
        const auto result = deserialize (bytes.getData(), (int) bytes.getSize());
        EXPECT_TRUE (result.ok) << version << ": " << result.error;
        EXPECT_TRUE (result.error.isEmpty());
        EXPECT_EQ (result.formatVersion, version);
        EXPECT_TRUE (result.parameters.hasType ("PARAMETERS"));
        EXPECT_TRUE (result.pluginSettings.hasType ("pluginSettings"));
        EXPECT_EQ ((int) result.laneMixer["numLanes"], 3);
        EXPECT_EQ (readFormatVersion (bytes.getData(), (int) bytes.getSize()), version);

        // Without "metadata" the texts are empty; the lane summary still comes from "LaneMixer".
        const auto meta = readMetadata (bytes.getData(), bytes.getSize());
        EXPECT_TRUE (meta.name.isEmpty() && meta.description.isEmpty() && meta.tags.isEmpty()
                     && meta.artist.isEmpty() && meta.createdAt.isEmpty());
        EXPECT_EQ (meta.numLanes, 3);
        EXPECT_EQ (meta.mixerMode, 1);
    }
}

TEST (FullPatchFormat, MetadataOfALaneTreeWithoutItsSummaryReadsOneLaneInBlend)
{
    juce::ValueTree root ("KXDPreset");
    root.appendChild (juce::ValueTree ("LaneMixer"), nullptr);
    const auto bytes = bytesOf (root);
    const auto meta = readMetadata (bytes.getData(), bytes.getSize());
    // With no numLanes or mixerMode on the lane tree, the summary defaults to one lane with mixer
    // mode 0.
    EXPECT_EQ (meta.numLanes, 1);
    EXPECT_EQ (meta.mixerMode, 0);
}

TEST (FullPatchFormat, AnIdentityLaneGivesAStraightLineThumbnailAtEveryMorph)
{
    dsp_core::LaneMixer mixer;
    mixer.numLanes = 1;
    mixer.mixerMode = dsp_core::LaneMixer::MixerMode::Blend;
    auto& lane = mixer.lanes[0];
    lane.contentType = dsp_core::LaneMixer::ContentType::Drawn;
    lane.amplitude = 1.0;
    // With amplitude 1 and blend depth 0, the thumbnail is expected to reproduce the curve at each
    // morph position.
    lane.blendDepth = 0.0;
    lane.table.resize ((size_t) dsp_core::kCurveTableSize);
    for (int i = 0; i < dsp_core::kCurveTableSize; ++i)
        lane.table[(size_t) i] = 2.0 * i / (dsp_core::kCurveTableSize - 1) - 1.0;

    const auto thumbnail = makeThumbnail (mixer);
    ASSERT_TRUE (thumbnail.isValid());
    const auto* samples = thumbnail["samples"].getBinaryData();
    ASSERT_NE (samples, nullptr);
    ASSERT_EQ (samples->getSize(), (size_t) 2560);
    juce::MemoryInputStream in (*samples, false);
    // Five rows of 128 floats, where sample i should be 2i/127 - 1. Sample 0 is -1, sample 127 is
    // +1 and sample 64 is about 0.008.
    for (int row = 0; row < 5; ++row)
        for (int i = 0; i < 128; ++i)
            ASSERT_NEAR (in.readFloat(), 2.0 * i / 127.0 - 1.0, 1e-5) << "row " << row << " sample " << i;
}

TEST (FullPatchFormat, NonFiniteLanesLeaveTheThumbnailOut)
{
    dsp_core::LaneMixer mixer;
    mixer.numLanes = 1;
    auto& lane = mixer.lanes[0];
    lane.amplitude = 1.0;
    // Every table entry is infinite, so makeThumbnail must return an invalid tree rather than
    // non-finite samples.
    lane.table.assign ((size_t) dsp_core::kCurveTableSize, std::numeric_limits<double>::infinity());
    EXPECT_FALSE (makeThumbnail (mixer).isValid());
}
