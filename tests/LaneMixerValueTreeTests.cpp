/*
 * Checks how LaneMixer saves itself to a juce::ValueTree and loads from one. It covers a full
 * round trip through the binary stream form, which lanes get stored curve data, older format
 * versions, the legacy layered tree, and trees that are malformed on purpose. The helpers build
 * mixer and lane trees by hand, zlib-compress raw float or double curves the way the stored
 * properties hold them, and check the invariants that every load must leave. The hostile-tree test
 * reuses one mixer for every row and fills it with stale state before each load, so anything a
 * load fails to overwrite shows up. The last test loads id counters at the int bound, then adds
 * and duplicates lanes.
 */
#include "dsp/ChebyshevBasis.h"
#include "dsp/CompiledLaneExpression.h"
#include "dsp/CurveTable.h"
#include "dsp/HarmonicCurves.h"
#include "dsp/LaneMixer.h"
#include "dsp/MorphGesture.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <zlib.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <set>

using namespace dsp_core;
using ContentType = LaneMixer::ContentType;

namespace
{
using Curve = std::vector<double>;

// Through the binary stream form, as the host and preset files store it.
juce::ValueTree throughBytes (const juce::ValueTree& tree)
{
    // Writing and then parsing again makes each test check that every property the mixer writes
    // survives the stream form, not just the in-memory tree.
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return juce::ValueTree::readFromData (out.getData(), out.getDataSize());
}

juce::MemoryBlock zlibOf (const void* data, size_t size)
{
    // compressBound gives zlib's worst-case output size, so the block is large enough. compress2
    // then overwrites bound with the real compressed length, and setSize trims the block to that
    // length.
    uLongf bound = compressBound ((uLong) size);
    juce::MemoryBlock out ((size_t) bound);
    compress2 (static_cast<Bytef*> (out.getData()), &bound, static_cast<const Bytef*> (data), (uLong) size,
               6);
    out.setSize ((size_t) bound);
    return out;
}

juce::MemoryBlock floatCurveBlock (const std::vector<float>& samples)
{
    // The raw sample bytes are compressed with no header or count, so the loader must infer the
    // sample count from the inflated size. The resampling case in ReadsOlderFormats relies on
    // this.
    return zlibOf (samples.data(), samples.size() * sizeof (float)); // the test machine is little-endian
}

Curve harmonicCurve (int n, double strength)
{
    Curve c;
    // This is the same generator that regenerated harmonic lanes are compared against, so those
    // comparisons can be exact rather than near.
    fillHarmonicCurve (c, n, strength);
    return c;
}

// Sets only the properties every lane child carries; each test adds the content-specific ones.
// index selects the mixer slot the child fills (index 7 lands in lanes[7] in ReadsOlderFormats),
// and laneId is the stored identity.
juce::ValueTree laneTree (int index, int laneId, ContentType type)
{
    juce::ValueTree lane ("Lane");
    lane.setProperty ("index", index, nullptr);
    lane.setProperty ("laneId", laneId, nullptr);
    lane.setProperty ("contentType", (int) type, nullptr);
    return lane;
}

// nextLaneId equals numLanes, which fits lanes whose ids run from 0 to numLanes - 1. Tests that
// need other ids or another tableSize override these properties afterwards.
juce::ValueTree mixerTree (int formatVersion, int numLanes)
{
    juce::ValueTree tree ("LaneMixer");
    tree.setProperty ("formatVersion", formatVersion, nullptr);
    tree.setProperty ("numLanes", numLanes, nullptr);
    tree.setProperty ("nextLaneId", numLanes, nullptr);
    tree.setProperty ("tableSize", kCurveTableSize, nullptr);
    return tree;
}

// What every load must leave, whatever the input: lanes in use with kCurveTableSize finite samples,
// unique ids below the next id, valid enumerations.
void expectSoundModel (const LaneMixer& mixer)
{
    const int count = mixer.numLanes;
    // These use ASSERT rather than EXPECT because the loop below indexes lanes by count, so the
    // count must lie in 1..kMaxLanes first.
    ASSERT_GE (count, 1);
    ASSERT_LE (count, LaneMixer::kMaxLanes);
    // The mode is read as its integer, so a stored out-of-range mode that slipped through would be
    // seen here; 0..2 covers the three modes.
    const int mode = (int) (LaneMixer::MixerMode) mixer.mixerMode;
    EXPECT_TRUE (mode >= 0 && mode <= 2) << mode;
    std::set<int> ids;
    for (int i = 0; i < count; ++i)
    {
        const auto& lane = mixer.lanes[(size_t) i];
        ASSERT_EQ (lane.table.size(), (size_t) kCurveTableSize) << "lane " << i;
        for (double v : lane.table)
            ASSERT_TRUE (std::isfinite (v)) << "lane " << i;
        // set::insert reports false in .second when the id is already present, which flags a
        // duplicate.
        EXPECT_TRUE (ids.insert (lane.laneId).second) << "duplicate id " << lane.laneId;
        EXPECT_LT (lane.laneId, mixer.nextLaneId);
        EXPECT_GE (lane.laneId, 0);
        const int type = (int) lane.contentType;
        // 0..4 spans the five content types this file uses: Harmonic, Drawn, Spline, Equation and
        // Preset.
        EXPECT_TRUE (type >= 0 && type <= 4) << type;
    }
}

// A previous state that must not leak into whatever is loaded next.
void fillWithStaleState (LaneMixer& mixer)
{
    // Every one of the 100 lanes becomes Drawn, with 0.777 at every sample. A load that leaves any
    // lane in use unwritten keeps that marker visible to expectNoStaleTable.
    mixer.numLanes = 100;
    for (int i = 0; i < 100; ++i)
    {
        auto& lane = mixer.lanes[(size_t) i];
        lane.contentType = ContentType::Drawn;
        lane.laneId = i;
        lane.table.assign ((size_t) kCurveTableSize, 0.777);
    }
}

void expectNoStaleTable (const LaneMixer& mixer)
{
    // Probing one sample is enough, because a rewritten table holding exactly 0.777 at index 5
    // would be a coincidence.
    for (int i = 0; i < mixer.numLanes; ++i)
        EXPECT_NE (mixer.lanes[(size_t) i].table[5], 0.777) << "lane " << i << " kept the previous table";
}
} // namespace

TEST (LaneMixerValueTree, RoundTripRestoresEveryContentType)
{
    // A fixed seed makes any failure reproducible.
    std::mt19937 rng (2024);
    std::uniform_real_distribution<double> unit (-1.0, 1.0);

    LaneMixer source;
    source.numLanes = 9;
    // 57 lies above the largest id used below, 40 + 8 * 2 = 56, so the rule that ids stay below
    // nextLaneId holds before and after the load.
    source.nextLaneId = 57;
    source.mixerMode = LaneMixer::MixerMode::Series;
    source.blendAmount = 0.375;

    // Every content type appears, some twice, so both regenerated lanes and lanes stored as data
    // are exercised.
    const ContentType types[] = { ContentType::Harmonic, ContentType::Harmonic, ContentType::Drawn,
                                  ContentType::Spline,   ContentType::Spline,   ContentType::Equation,
                                  ContentType::Equation, ContentType::Preset,   ContentType::Drawn };
    for (int i = 0; i < 9; ++i)
    {
        auto& lane = source.lanes[(size_t) i];
        // Reset first, so every field not assigned below takes its default value.
        lane.resetToDefault();
        lane.contentType = types[i];
        // The ids are 40, 42, ..., 56 and never equal the index, so a loader that renumbered lanes
        // by position would fail the id check.
        lane.laneId = 40 + i * 2;
        lane.amplitude = unit (rng) * 3.0;
        lane.blendDepth = unit (rng);
        lane.modulationDepth[0] = unit (rng);
        lane.modulationDepth[1] = unit (rng);
        lane.harmonicStrength = unit (rng);
        lane.oddSymmetryEnabled = i % 2 == 0;
        lane.customName = i % 3 == 0 ? "Lane " + std::to_string (i) : "";
        // Every lane gets random samples. Lanes the loader regenerates overwrite them, so only
        // lanes stored as data are compared sample by sample further down.
        lane.table.resize ((size_t) kCurveTableSize);
        for (auto& v : lane.table)
            v = unit (rng);
    }
    source.lanes[0].harmonicNumber = 7;
    // Making the table match the generator lets the round trip compare the regenerated harmonic
    // lane exactly.
    source.lanes[0].table = harmonicCurve (7, source.lanes[0].harmonicStrength);
    source.lanes[1].harmonicNumber = 0; // default curve: stored as data
    {
        // Anchor a has no custom tangent and no gesture. Anchor b has a tangent, a home point and
        // a 64-sample gesture. Anchor c gets a single-sample gesture.
        SplineAnchorPoint a, b, c;
        a.x = -1.0;
        a.y = unit (rng);
        b.x = 0.1;
        b.y = unit (rng);
        b.hasCustomTangent = true;
        b.tangent = 2.5;
        b.homeX = 0.1;
        b.homeY = 0.2;
        for (int k = 0; k < 64; ++k)
            b.morphGesture.emplace_back (unit (rng) * 0.01, unit (rng) * 0.3);
        c.x = 1.0;
        c.y = unit (rng);
        c.morphGesture = { { 0.0, 0.1 } }; // one sample: not a gesture, not stored
        source.lanes[3].anchors = { a, b, c };
    }
    source.lanes[5].equationText = "sin(pi*x*(1+m))";
    source.lanes[7].presetSourcePath = "/presets/Warm.tfunc";

    const auto tree = source.toValueTree();
    // The writer stamps format version 9 and writes one child per lane in use.
    EXPECT_EQ ((int) tree.getProperty ("formatVersion"), 9);
    EXPECT_EQ (tree.getNumChildren(), 9);

    LaneMixer loaded;
    loaded.fromValueTree (throughBytes (tree));
    expectSoundModel (loaded);

    EXPECT_EQ ((int) loaded.numLanes, 9);
    EXPECT_EQ (loaded.nextLaneId, 57);
    EXPECT_EQ ((LaneMixer::MixerMode) loaded.mixerMode, LaneMixer::MixerMode::Series);
    EXPECT_EQ ((double) loaded.blendAmount, 0.375);

    for (int i = 0; i < 9; ++i)
    {
        SCOPED_TRACE ("lane " + std::to_string (i));
        const auto& a = source.lanes[(size_t) i];
        const auto& b = loaded.lanes[(size_t) i];
        EXPECT_EQ (b.contentType, a.contentType);
        EXPECT_EQ (b.laneId, a.laneId);
        // These comparisons are exact, so the scalar fields must survive the round trip without
        // loss, unlike tables, which are rounded to float.
        EXPECT_EQ ((double) b.amplitude, (double) a.amplitude);
        EXPECT_EQ ((double) b.blendDepth, (double) a.blendDepth);
        EXPECT_EQ ((double) b.modulationDepth[0], (double) a.modulationDepth[0]);
        EXPECT_EQ ((double) b.modulationDepth[1], (double) a.modulationDepth[1]);
        EXPECT_EQ (b.harmonicNumber, a.harmonicNumber);
        EXPECT_EQ (b.harmonicStrength, a.harmonicStrength);
        EXPECT_EQ (b.equationText, a.equationText);
        EXPECT_EQ (b.presetSourcePath, a.presetSourcePath);
        EXPECT_EQ (b.customName, a.customName);
        EXPECT_EQ (b.oddSymmetryEnabled, a.oddSymmetryEnabled);
    }

    // Stored as float32: equal to the written doubles rounded to float.
    for (int i : { 1, 2, 4, 6, 7, 8 })
        for (int j = 0; j < kCurveTableSize; j += 97)
            ASSERT_EQ (loaded.lanes[(size_t) i].table[(size_t) j],
                       (double) (float) source.lanes[(size_t) i].table[(size_t) j])
                << "lane " << i << " sample " << j;

    // Regenerated lanes: the harmonic, the equation at morph 0, the spline at morph 0.
    EXPECT_EQ (loaded.lanes[0].table, harmonicCurve (7, source.lanes[0].harmonicStrength));
    // The expected equation curve is built independently from the same text, using the source
    // mixer's Chebyshev basis at morph 0, and compared exactly with the loaded table.
    CompiledLaneExpression expression;
    ASSERT_TRUE (expression.compile ("sin(pi*x*(1+m))", true));
    Curve expected;
    ASSERT_TRUE (expression.evaluate (0.0, *source.chebyshevBasis, expected));
    EXPECT_EQ (loaded.lanes[5].table, expected);

    const auto& anchorsIn = source.lanes[3].anchors;
    const auto& anchorsOut = loaded.lanes[3].anchors;
    ASSERT_EQ (anchorsOut.size(), 3u);
    EXPECT_EQ (anchorsOut[1], anchorsIn[1]);          // custom tangent, home and gesture restored
    EXPECT_TRUE (anchorsOut[2].morphGesture.empty()); // the one-sample gesture was not stored
    // Anchor a never had a custom tangent set, so the loader must not invent one.
    EXPECT_FALSE (anchorsOut[0].hasCustomTangent);
    std::vector<SplineAnchorPoint> moved;
    Curve spline;
    // The loaded spline table must be identical to a fresh render of the loaded anchors at morph
    // 0.
    ASSERT_TRUE (renderSplineAtMorph (anchorsOut, 0.0, moved, spline));
    EXPECT_EQ (loaded.lanes[3].table, spline);
}

TEST (LaneMixerValueTree, WritesCurveDataOnlyWhereItCannotBeRegenerated)
{
    LaneMixer mixer; // default set: Harmonic lanes 1, 3, ..., 19
    mixer.lanes[1].contentType = ContentType::Drawn;
    mixer.lanes[2].harmonicNumber = 0;
    mixer.lanes[3].contentType = ContentType::Equation; // no text
    // A curve is stored only where the lane's other fields can't rebuild it: the Drawn lane,
    // harmonic number 0, and an Equation lane with empty text all get curveDataF32. Harmonic lanes
    // with a number above 0 don't.
    const auto tree = mixer.toValueTree();
    EXPECT_FALSE (tree.getChild (0).hasProperty ("curveDataF32")); // harmonic 1
    EXPECT_TRUE (tree.getChild (1).hasProperty ("curveDataF32"));  // drawn
    EXPECT_TRUE (tree.getChild (2).hasProperty ("curveDataF32"));  // harmonic 0
    EXPECT_TRUE (tree.getChild (3).hasProperty ("curveDataF32"));  // equation without text
    // Child 4 is an untouched default lane holding harmonic 9 (2 * 4 + 1). Its empty equation text
    // is not written, and its odd-symmetry flag is stored as true.
    EXPECT_FALSE (tree.getChild (4).hasProperty ("curveDataF32")); // harmonic 9
    EXPECT_FALSE (tree.getChild (4).hasProperty ("equationText"));
    EXPECT_TRUE ((bool) tree.getChild (4).getProperty ("oddSymmetryEnabled"));
}

TEST (LaneMixerValueTree, ReadsOlderFormats)
{
    {
        SCOPED_TRACE ("no format version: the fixed 41-lane form");
        // Without formatVersion the loader uses a fixed layout of 41 lanes with ids 0..40. It
        // ignores numLanes 5 and nextLaneId 3.
        juce::ValueTree tree ("LaneMixer");
        tree.setProperty ("numLanes", 5, nullptr);
        tree.setProperty ("nextLaneId", 3, nullptr);
        auto lane = laneTree (7, 99, ContentType::Harmonic);
        // A strength of -2 is out of range; it is expected to be clamped to -1, and the lane is
        // regenerated with the clamped strength.
        lane.setProperty ("harmonicNumber", 5, nullptr);
        lane.setProperty ("harmonicStrength", -2.0, nullptr);
        tree.appendChild (lane, nullptr);
        LaneMixer mixer;
        mixer.fromValueTree (tree);
        expectSoundModel (mixer);
        EXPECT_EQ ((int) mixer.numLanes, 41);
        EXPECT_EQ (mixer.nextLaneId, 41);
        for (int j = 0; j < 41; ++j)
            EXPECT_EQ (mixer.lanes[(size_t) j].laneId, j); // "laneId" is not read before version 3
        EXPECT_EQ (mixer.lanes[7].harmonicStrength, -1.0);
        EXPECT_EQ (mixer.lanes[7].table, harmonicCurve (5, -1.0));
        Curve defaultCurve;
        fillDefaultCurve (defaultCurve);
        EXPECT_EQ (mixer.lanes[8].table, defaultCurve); // a lane no child names: the default lane
    }
    {
        SCOPED_TRACE ("version 6: one modulation depth");
        // In version 6 a single modulationDepth property fills slot 0. Slot 1 stays 0 even though
        // a slot-2 property is present.
        auto tree = mixerTree (6, 1);
        auto lane = laneTree (0, 0, ContentType::Harmonic);
        lane.setProperty ("harmonicNumber", 1, nullptr);
        lane.setProperty ("modulationDepth", 0.3, nullptr);
        lane.setProperty ("modulationDepth_slot2", 0.9, nullptr); // not read before version 7
        tree.appendChild (lane, nullptr);
        LaneMixer mixer;
        mixer.fromValueTree (tree);
        EXPECT_EQ ((double) mixer.lanes[0].modulationDepth[0], 0.3);
        EXPECT_EQ ((double) mixer.lanes[0].modulationDepth[1], 0.0);
    }
    {
        SCOPED_TRACE ("curves of other lengths are resampled");
        // There are three lanes: two Drawn lanes stored as float32 with 8192 and 1 samples, and a
        // Preset lane stored as float64 under the curveData name.
        auto tree = mixerTree (9, 3);
        std::vector<float> ramp (8192);
        for (size_t i = 0; i < ramp.size(); ++i)
            ramp[i] = (float) i;
        auto stretched = laneTree (0, 0, ContentType::Drawn);
        stretched.setProperty ("curveDataF32", floatCurveBlock (ramp), nullptr);
        auto constant = laneTree (1, 1, ContentType::Drawn);
        constant.setProperty ("curveDataF32", floatCurveBlock ({ 0.25f }), nullptr);
        auto doubles = laneTree (2, 2, ContentType::Preset);
        const Curve fine ((size_t) kCurveTableSize, -0.5);
        doubles.setProperty ("curveData", zlibOf (fine.data(), fine.size() * 8), nullptr);
        tree.appendChild (stretched, nullptr);
        tree.appendChild (constant, nullptr);
        tree.appendChild (doubles, nullptr);
        LaneMixer mixer;
        mixer.fromValueTree (tree);
        const auto& t = mixer.lanes[0].table;
        // The endpoints map to the endpoints, and the middle is interpolated linearly. Sample 8000
        // reads the ramp at 8000 * 8191 / 16383 ≈ 3999.76, a scale that holds only if
        // kCurveTableSize - 1 is 16383.
        EXPECT_EQ (t[0], 0.0);
        EXPECT_EQ (t[(size_t) kCurveTableSize - 1], 8191.0);
        EXPECT_NEAR (t[8000], 8000.0 * 8191.0 / 16383.0, 1e-9);
        // A single stored sample becomes a constant table of that value.
        EXPECT_EQ (mixer.lanes[1].table, Curve ((size_t) kCurveTableSize, 0.25));
        // Doubles of the right length load exactly, with no float rounding.
        EXPECT_EQ (mixer.lanes[2].table, fine);
    }
    {
        SCOPED_TRACE ("anchor with a tangent but no gesture");
        auto tree = mixerTree (9, 1);
        auto lane = laneTree (0, 0, ContentType::Spline);
        juce::ValueTree anchors ("SplineAnchors");
        juce::ValueTree anchor ("Anchor");
        anchor.setProperty ("x", 0.5, nullptr);
        anchor.setProperty ("y", 0.25, nullptr);
        anchor.setProperty ("tangent", 1.5, nullptr);
        anchor.setProperty ("homeX", 0.9, nullptr); // ignored without a gesture
        anchors.appendChild (anchor, nullptr);
        lane.appendChild (anchors, nullptr);
        tree.appendChild (lane, nullptr);
        LaneMixer mixer;
        mixer.fromValueTree (tree);
        ASSERT_EQ (mixer.lanes[0].anchors.size(), 1u);
        const auto& a = mixer.lanes[0].anchors[0];
        // A tangent property alone turns hasCustomTangent on. The home point stays at 0, 0 because
        // the anchor has no Gesture child.
        EXPECT_TRUE (a.hasCustomTangent);
        EXPECT_EQ (a.tangent, 1.5);
        EXPECT_EQ (a.homeX, 0.0);
        EXPECT_EQ (a.homeY, 0.0);
        expectSoundModel (mixer);
    }
}

TEST (LaneMixerValueTree, ImportsTheLayeredForm)
{
    // The legacy tree holds a coefficients array (0.5, 0.8), a spline layer with two anchors where
    // only the second has a custom tangent, and a base layer of 100 raw, uncompressed doubles at
    // 0.5.
    juce::ValueTree legacy ("LayeredTransferFunction");
    juce::Array<juce::var> coefficients;
    coefficients.add (0.5);
    coefficients.add (0.8);
    legacy.setProperty ("coefficients", coefficients, nullptr);
    juce::ValueTree splineLayer ("SplineLayer");
    juce::ValueTree anchors ("Anchors");
    for (double x : { -1.0, 1.0 })
    {
        juce::ValueTree anchor ("Anchor");
        anchor.setProperty ("x", x, nullptr);
        anchor.setProperty ("y", x * 0.5, nullptr);
        anchor.setProperty ("hasCustomTangent", x > 0, nullptr);
        anchor.setProperty ("tangent", 0.75, nullptr);
        anchors.appendChild (anchor, nullptr);
    }
    splineLayer.appendChild (anchors, nullptr);
    legacy.appendChild (splineLayer, nullptr);
    juce::ValueTree base ("BaseLayer");
    const Curve half ((size_t) 100, 0.5);
    base.setProperty ("tableData", juce::MemoryBlock (half.data(), half.size() * 8), nullptr);
    legacy.appendChild (base, nullptr);

    {
        LaneMixer mixer;
        mixer.mixerMode = LaneMixer::MixerMode::Scan;
        // The flags are passed positionally; the three blocks show their effects. (true, true)
        // gives 21 lanes, (true, false) gives 41 and (false, true) gives 11.
        mixer.importLegacyLayeredState (legacy, true, true);
        expectSoundModel (mixer);
        EXPECT_EQ ((int) mixer.numLanes, 21);
        EXPECT_EQ (mixer.nextLaneId, 21);
        EXPECT_EQ ((LaneMixer::MixerMode) mixer.mixerMode, LaneMixer::MixerMode::Scan); // unchanged
        EXPECT_EQ (mixer.lanes[0].contentType, ContentType::Spline);
        // Coefficient 0 becomes the amplitude of the spline lane, and coefficient 1 becomes the
        // amplitude of harmonic 1 in lane 1.
        EXPECT_EQ ((double) mixer.lanes[0].amplitude, 0.5);
        ASSERT_EQ (mixer.lanes[0].anchors.size(), 2u);
        EXPECT_TRUE (mixer.lanes[0].anchors[1].hasCustomTangent);
        EXPECT_EQ (mixer.lanes[0].table, Curve ((size_t) kCurveTableSize, 0.5)); // 100 samples resampled
        EXPECT_EQ (mixer.lanes[1].harmonicNumber, 1);
        EXPECT_EQ ((double) mixer.lanes[1].amplitude, 0.8);
        // Lanes 2..20 get odd harmonics 2j - 1, that is 3, 5, ..., 39, all at zero amplitude with
        // odd symmetry off. Lane 20's table is harmonic 39 at strength 1.
        for (int j = 2; j <= 20; ++j)
        {
            EXPECT_EQ (mixer.lanes[(size_t) j].harmonicNumber, 2 * j - 1);
            EXPECT_EQ ((double) mixer.lanes[(size_t) j].amplitude, 0.0);
            EXPECT_FALSE (mixer.lanes[(size_t) j].oddSymmetryEnabled);
        }
        EXPECT_EQ (mixer.lanes[20].table, harmonicCurve (39, 1.0));
        EXPECT_TRUE (mixer.lanes[21].table.empty()); // the rest are default lanes
    }
    {
        LaneMixer mixer;
        // With the second flag false the layout grows to 41 lanes, and lane 2 holds harmonic 2
        // rather than 3. Ids run up to 40.
        mixer.importLegacyLayeredState (legacy, true, false);
        EXPECT_EQ ((int) mixer.numLanes, 41);
        EXPECT_EQ (mixer.lanes[2].harmonicNumber, 2);
        EXPECT_EQ (mixer.lanes[40].laneId, 40);
        expectSoundModel (mixer);
    }
    {
        LaneMixer mixer;
        // With the first flag false there are 11 lanes, holding odd harmonics up to 19 in lane 10.
        // The coefficients are not applied (lane 1 stays at amplitude 0), and odd symmetry is on.
        mixer.importLegacyLayeredState (legacy, false, true);
        EXPECT_EQ ((int) mixer.numLanes, 11);
        EXPECT_EQ (mixer.lanes[1].harmonicNumber, 1);
        EXPECT_EQ (mixer.lanes[10].harmonicNumber, 19);
        EXPECT_EQ ((double) mixer.lanes[1].amplitude, 0.0);
        EXPECT_TRUE (mixer.lanes[10].oddSymmetryEnabled);
        expectSoundModel (mixer);
    }
    {
        LaneMixer mixer;
        // A tree with any other type name is ignored by both entry points: structureVersion does
        // not move and the 10 default lanes remain.
        const auto before = mixer.structureVersion.load();
        mixer.importLegacyLayeredState (juce::ValueTree ("Other"), true, true);
        mixer.fromValueTree (juce::ValueTree ("Other"));
        EXPECT_EQ (mixer.structureVersion.load(), before); // another tree changes nothing
        EXPECT_EQ ((int) mixer.numLanes, 10);
    }
}

TEST (LaneMixerValueTree, HostileTreesLeaveASoundModel)
{
    // make builds the tree. check adds a row-specific expectation on top of the shared invariants
    // and the stale-table check.
    struct Row
    {
        const char* what;
        std::function<juce::ValueTree()> make;
        std::function<void (const LaneMixer&)> check;
    };

    // The identity ramp, as floats. Its first sample, -1, is what the bad-content-type row checks
    // after loading.
    const auto goodCurve = []
    {
        std::vector<float> c ((size_t) kCurveTableSize);
        for (int j = 0; j < kCurveTableSize; ++j)
            c[(size_t) j] = (float) curveIndexToX (j);
        return c;
    }();

    const std::vector<Row> rows = {
        { "150 lanes claimed, 3 children",
          [&]
          {
              // The claimed 150 lanes are expected to become 100, with lanes beyond the three
              // children still meeting every invariant.
              auto tree = mixerTree (9, 150);
              for (int i = 0; i < 3; ++i)
              {
                  auto lane = laneTree (i, i, ContentType::Drawn);
                  lane.setProperty ("curveDataF32", floatCurveBlock (goodCurve), nullptr);
                  tree.appendChild (lane, nullptr);
              }
              return tree;
          },
          [] (const LaneMixer& m) { EXPECT_EQ ((int) m.numLanes, 100); } },
        { "zero lanes claimed", [] { return mixerTree (9, 0); },
          [] (const LaneMixer& m) { EXPECT_EQ ((int) m.numLanes, 1); } },
        { "table size 2^30 and a zlib bomb",
          []
          {
              // A tableSize of 2^30 must not decide what is allocated or how far the data is
              // inflated. The lane is expected to end up as kCurveTableSize zeros.
              auto tree = mixerTree (9, 1);
              tree.setProperty ("tableSize", 1 << 30, nullptr);
              const std::vector<char> zeros ((size_t) 4 << 20, 0); // 4 MB inflate from ~4 KB
              auto lane = laneTree (0, 0, ContentType::Drawn);
              lane.setProperty ("curveDataF32", zlibOf (zeros.data(), zeros.size()), nullptr);
              tree.appendChild (lane, nullptr);
              return tree;
          },
          [] (const LaneMixer& m) { EXPECT_EQ (m.lanes[0].table, Curve ((size_t) kCurveTableSize, 0.0)); } },
        { "truncated zlib stream",
          [&]
          {
              auto tree = mixerTree (9, 1);
              // Halving the block leaves a stream zlib can't finish. The lane must fall back to
              // zeros rather than keep a partial curve or the stale one.
              auto block = floatCurveBlock (goodCurve);
              block.setSize (block.getSize() / 2);
              auto lane = laneTree (0, 0, ContentType::Drawn);
              lane.setProperty ("curveDataF32", block, nullptr);
              tree.appendChild (lane, nullptr);
              return tree;
          },
          [] (const LaneMixer& m) { EXPECT_EQ (m.lanes[0].table, Curve ((size_t) kCurveTableSize, 0.0)); } },
        { "curve data that is not zlib, or not binary",
          []
          {
              auto tree = mixerTree (9, 2);
              auto lane = laneTree (0, 0, ContentType::Drawn);
              // The Drawn lane gets eight bytes that are not a zlib stream. The Harmonic lane gets
              // a string where a block belongs, yet still regenerates from its number at strength
              // 1.
              lane.setProperty ("curveDataF32", juce::MemoryBlock ("garbage!", 8), nullptr);
              tree.appendChild (lane, nullptr);
              auto harmonic = laneTree (1, 1, ContentType::Harmonic);
              harmonic.setProperty ("harmonicNumber", 3, nullptr);
              harmonic.setProperty ("curveDataF32", "not a block", nullptr);
              tree.appendChild (harmonic, nullptr);
              return tree;
          },
          [] (const LaneMixer& m) { EXPECT_EQ (m.lanes[1].table, harmonicCurve (3, 1.0)); } },
        { "NaN and infinity in curves and numbers",
          []
          {
              auto tree = mixerTree (9, 1);
              // A NaN blend amount, an infinite amplitude, and a curve of infinities with one NaN.
              // expectSoundModel then requires every loaded sample to be finite, and check
              // requires the scalars to be finite too.
              tree.setProperty ("blendAmount", std::numeric_limits<double>::quiet_NaN(), nullptr);
              std::vector<float> bad ((size_t) kCurveTableSize, std::numeric_limits<float>::infinity());
              bad[3] = std::numeric_limits<float>::quiet_NaN();
              auto lane = laneTree (0, 0, ContentType::Drawn);
              lane.setProperty ("curveDataF32", floatCurveBlock (bad), nullptr);
              lane.setProperty ("amplitude", std::numeric_limits<double>::infinity(), nullptr);
              tree.appendChild (lane, nullptr);
              return tree;
          },
          [] (const LaneMixer& m)
          {
              EXPECT_TRUE (std::isfinite ((double) m.blendAmount));
              EXPECT_TRUE (std::isfinite ((double) m.lanes[0].amplitude));
          } },
        { "gesture count overflow",
          []
          {
              auto tree = mixerTree (9, 1);
              auto lane = laneTree (0, 0, ContentType::Spline);
              juce::ValueTree anchors ("SplineAnchors");
              for (int count : { 0x7fffffff, 1 << 28, -5 }) // 2^28 * 16 wraps to 0 in 32 bits
              {
                  juce::ValueTree anchor ("Anchor");
                  anchor.setProperty ("x", 0.0, nullptr);
                  juce::ValueTree gesture ("Gesture");
                  // 32 zero bytes hold two samples at 16 bytes each, and none of the counts 2^31 -
                  // 1, 2^28 and -5 matches. Every gesture is expected to be dropped.
                  gesture.setProperty ("samples", juce::MemoryBlock (32, true), nullptr);
                  gesture.setProperty ("count", count, nullptr);
                  anchor.appendChild (gesture, nullptr);
                  anchors.appendChild (anchor, nullptr);
              }
              lane.appendChild (anchors, nullptr);
              tree.appendChild (lane, nullptr);
              return tree;
          },
          [] (const LaneMixer& m)
          {
              for (const auto& a : m.lanes[0].anchors)
                  EXPECT_TRUE (a.morphGesture.empty());
          } },
        { "mixer mode 7 and content type 99",
          [&]
          {
              auto tree = mixerTree (9, 1);
              // Mode 7 must fall back to Blend and content type 99 to Drawn, and the stored curve
              // is still used.
              tree.setProperty ("mixerMode", 7, nullptr);
              auto lane = laneTree (0, 0, (ContentType) 99);
              lane.setProperty ("curveDataF32", floatCurveBlock (goodCurve), nullptr);
              tree.appendChild (lane, nullptr);
              return tree;
          },
          [] (const LaneMixer& m)
          {
              EXPECT_EQ ((LaneMixer::MixerMode) m.mixerMode, LaneMixer::MixerMode::Blend);
              EXPECT_EQ (m.lanes[0].contentType, ContentType::Drawn);
              EXPECT_EQ (m.lanes[0].table[0], -1.0); // its curve still loads
          } },
        { "duplicate and negative ids, next id too low",
          []
          {
              auto tree = mixerTree (9, 4);
              // The lanes carry ids 5, 5, 5 and -1, with the counter at 2. The first lane keeps 5,
              // the rest need fresh unique ids that are not negative, and the counter must end
              // above all of them.
              tree.setProperty ("nextLaneId", 2, nullptr);
              for (int i = 0; i < 4; ++i)
                  tree.appendChild (laneTree (i, i < 3 ? 5 : -1, ContentType::Harmonic), nullptr);
              return tree;
          },
          [] (const LaneMixer& m)
          {
              EXPECT_EQ (m.lanes[0].laneId, 5); // the first holder keeps its id
              EXPECT_GT (m.nextLaneId, 5);
          } },
        { "overlong equation",
          []
          {
              auto tree = mixerTree (9, 1);
              auto lane = laneTree (0, 0, ContentType::Equation);
              // The text is 200001 characters long: 100000 copies of "x+" followed by "x". The
              // lane is expected to come out as all zeros.
              lane.setProperty ("equationText", juce::String::repeatedString ("x+", 100000) + "x", nullptr);
              tree.appendChild (lane, nullptr);
              return tree;
          },
          [] (const LaneMixer& m) { EXPECT_EQ (m.lanes[0].table, Curve ((size_t) kCurveTableSize, 0.0)); } },
        { "properties of the wrong type and out-of-range indices",
          []
          {
              auto tree = mixerTree (9, 2);
              // numLanes given as a string is expected to leave the default 10 lanes. The lane
              // indices 1e300 and -3 address no slot, and the NotALane child is not a lane.
              tree.setProperty ("numLanes", "lots", nullptr);
              auto lane = laneTree (0, 0, ContentType::Harmonic);
              lane.setProperty ("harmonicNumber", 1e300, nullptr);
              lane.setProperty ("index", 1e300, nullptr);
              tree.appendChild (lane, nullptr);
              tree.appendChild (laneTree (-3, 0, ContentType::Drawn), nullptr);
              tree.appendChild (juce::ValueTree ("NotALane"), nullptr);
              return tree;
          },
          [] (const LaneMixer& m) { EXPECT_EQ ((int) m.numLanes, 10); } },
    };

    LaneMixer mixer; // one model for every row: nothing of one load may survive into the next
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        // Stale state goes in before every load, so a loader that writes only the lanes it finds
        // is caught by expectNoStaleTable.
        fillWithStaleState (mixer);
        mixer.fromValueTree (throughBytes (row.make()));
        expectSoundModel (mixer);
        expectNoStaleTable (mixer);
        row.check (mixer);
    }
}

// A stored state can put the id counter at its bound: lanes added or duplicated afterwards still get
// ids that are unique and not negative, instead of overflowing the counter.
TEST (LaneMixerValueTree, AnIdCounterAtItsBoundStillGivesUniqueIds)
{
    // The rows reach the bound through the stored counter, through a stored lane id, or through
    // both.
    constexpr int kMaxId = std::numeric_limits<int>::max();
    struct Row
    {
        const char* what;
        int nextLaneId;
        std::vector<int> storedIds;
    };
    const std::vector<Row> rows = {
        { "counter at the bound", kMaxId, { 0, 1 } },
        { "counter one below the bound", kMaxId - 1, { 0, 1 } },
        { "a lane holding the largest id", 3, { 0, kMaxId } },
        { "ids spread over the range", kMaxId, { 7, 0, 2, kMaxId - 1 } },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        // The explicit nextLaneId replaces the mixerTree default of numLanes.
        auto tree = mixerTree (9, (int) row.storedIds.size());
        tree.setProperty ("nextLaneId", row.nextLaneId, nullptr);
        for (size_t i = 0; i < row.storedIds.size(); ++i)
            tree.appendChild (laneTree ((int) i, row.storedIds[i], ContentType::Harmonic), nullptr);

        LaneMixer mixer;
        mixer.fromValueTree (throughBytes (tree));
        ASSERT_EQ ((int) mixer.numLanes, (int) row.storedIds.size());
        // Three adds and two duplicates need five new ids, and each call must return a
        // non-negative result.
        for (int n = 0; n < 3; ++n)
            ASSERT_GE (mixer.addLane(), 0);
        ASSERT_GE (mixer.duplicateLane (0), 0);
        ASSERT_GE (mixer.duplicateLane (2), 0);

        std::set<int> ids;
        for (int i = 0; i < mixer.numLanes; ++i)
        {
            const int id = mixer.lanes[(size_t) i].laneId;
            EXPECT_GE (id, 0) << "lane " << i;
            EXPECT_TRUE (ids.insert (id).second) << "duplicate id " << id;
        }
        // The load must also keep every stored id as it was, including the largest.
        for (size_t i = 0; i < row.storedIds.size(); ++i)
            EXPECT_TRUE (ids.count (row.storedIds[i])) << "stored id " << row.storedIds[i] << " kept";
    }
}
