// Reads the "LaneMixer" value tree, from format version 1 on.
//
// Trees arrive from host state and from preset files that may have been downloaded, so the reader
// treats them as hostile: sizes are checked in 64 bits and capped, enumerations are mapped into
// range, every lane in use ends with kCurveTableSize finite samples and lane ids end up unique.

#include "dsp/LaneMixer.h"
#include "dsp/LaneMixerTreeFormat.h"

#include "dsp/CompiledLaneExpression.h"
#include "dsp/CurveResampling.h"
#include "dsp/CurveTable.h"
#include "dsp/HarmonicCurves.h"
#include "dsp/MorphGesture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <set>

namespace dsp_core
{
using namespace lane_tree;

// Fills the anchor's gesture from a 'samples' blob of count (dx, dy) pairs, each pair 16 bytes as
// two little-endian doubles. count is capped at maxGestureSamples before the size test, which runs
// in 64 bits, so count * 16 cannot overflow. A blob longer than needed is accepted and its extra
// bytes are ignored. On any failed check it returns false with the gesture left empty.
bool LaneMixer::readGesture (const juce::ValueTree& gestureTree, SplineAnchorPoint& anchor)
{
    anchor.morphGesture.clear();
    const auto* block = readBinary (gestureTree, ids::samples);
    const auto count = readInt64 (gestureTree, ids::count, 0);
    if (block == nullptr || count < 1 || count > maxGestureSamples
        || (std::int64_t) block->getSize() < count * 16)
        return false;

    const auto* bytes = static_cast<const std::uint8_t*> (block->getData());
    anchor.morphGesture.reserve ((size_t) count);
    for (std::int64_t k = 0; k < count; ++k)
    {
        const double dx = readDoubleLE (bytes + k * 16);
        const double dy = readDoubleLE (bytes + k * 16 + 8);
        // A non-finite offset becomes 0 rather than rejecting the whole gesture.
        anchor.morphGesture.emplace_back (std::isfinite (dx) ? dx : 0.0, std::isfinite (dy) ? dy : 0.0);
    }
    return true;
}

// Builds one anchor from an 'Anchor' child; x and y are forced into [-1, 1], and a missing or
// non-finite coordinate reads as 0.
SplineAnchorPoint LaneMixer::readAnchor (const juce::ValueTree& anchorTree)
{
    SplineAnchorPoint anchor;
    anchor.x = finiteClamped (readDouble (anchorTree, ids::x, 0.0), -1.0, 1.0);
    anchor.y = finiteClamped (readDouble (anchorTree, ids::y, 0.0), -1.0, 1.0);
    // The presence of 'tangent' alone marks a custom tangent; a tangent of a non-numeric type
    // still sets the flag, with tangent 0.
    if (anchorTree.hasProperty (ids::tangent))
    {
        anchor.hasCustomTangent = true;
        anchor.tangent = readDouble (anchorTree, ids::tangent, 0.0);
    }
    // Home position is read only beside a Gesture child, and it defaults to the anchor's own
    // position. readGesture's result is ignored, so an unreadable gesture leaves the anchor with
    // an empty gesture.
    if (const auto gesture = anchorTree.getChildWithName (ids::gesture); gesture.isValid())
    {
        anchor.homeX = readDouble (anchorTree, ids::homeX, anchor.x);
        anchor.homeY = readDouble (anchorTree, ids::homeY, anchor.y);
        readGesture (gesture, anchor);
    }
    return anchor;
}

// Replaces the lane's anchors with those under 'SplineAnchors'; without that child the loop sees
// no children and the lane ends with none. The stable sort keeps stored order among anchors of
// equal x.
void LaneMixer::readAnchors (const juce::ValueTree& laneTree, Lane& lane)
{
    lane.anchors.clear();
    const auto anchorsTree = laneTree.getChildWithName (ids::splineAnchors);
    for (const auto& child : anchorsTree)
        lane.anchors.push_back (readAnchor (child));
    // Every spline operation relies on ascending x.
    std::stable_sort (lane.anchors.begin(), lane.anchors.end(),
                      [] (const SplineAnchorPoint& a, const SplineAnchorPoint& b) { return a.x < b.x; });
}

// Reads a lane's scalar and text properties. For formats below 3 the lane id stays as the caller
// set it, which is the lane's index. Missing numbers give the fallbacks shown, so amplitude and
// both depths default to 0.
void LaneMixer::readLaneProperties (const juce::ValueTree& laneTree, Lane& lane, int laneIndex,
                                    int formatVersion)
{
    if (formatVersion >= 3)
        lane.laneId = readInt (laneTree, ids::laneId, laneIndex);
    lane.amplitude = readDouble (laneTree, ids::amplitude, 0.0);
    lane.blendDepth = readDouble (laneTree, ids::blendDepth, 0.0);
    // Format 7 on stores two modulation depths; earlier trees had one, which goes to slot 1 while
    // slot 2 is zeroed.
    if (formatVersion >= 7)
    {
        lane.modulationDepth[0] = readDouble (laneTree, ids::modulationDepthSlot1, 0.0);
        lane.modulationDepth[1] = readDouble (laneTree, ids::modulationDepthSlot2, 0.0);
    }
    else
    {
        lane.modulationDepth[0] = readDouble (laneTree, ids::modulationDepth, 0.0);
        lane.modulationDepth[1] = 0.0;
    }
    lane.contentType = toContentType (readInt (laneTree, ids::contentType, 0));
    lane.harmonicNumber = readInt (laneTree, ids::harmonicNumber, 0);
    // Harmonic strength is the only lane level clamped here, to [-1, 1], and it defaults to 1.0.
    lane.harmonicStrength = std::clamp (readDouble (laneTree, ids::harmonicStrength, 1.0), -1.0, 1.0);
    lane.equationText = readString (laneTree, ids::equationText);
    lane.presetSourcePath = readString (laneTree, ids::presetSourcePath);
    lane.customName = readString (laneTree, ids::customName);
    lane.oddSymmetryEnabled = readBool (laneTree, ids::oddSymmetryEnabled, false);
    readAnchors (laneTree, lane);
}

// Inflates at most tableSize * 4 bytes and decodes them as little-endian floats, four bytes per
// sample. A trailing partial sample is dropped, so 4098 bytes give 1024 samples. Because tableSize
// is at most maxStoredCurveSamples, the cap never exceeds 16 * N bytes.
bool LaneMixer::readCurveDataF32 (const juce::MemoryBlock& block, Lane& lane, std::int64_t tableSize)
{
    std::vector<std::uint8_t> bytes;
    if (!inflateZlib (block, tableSize * 4, bytes))
        return false;
    const auto count = bytes.size() / 4;
    if (count == 0)
        return false;

    std::vector<float> samples (count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = readFloatLE (bytes.data() + i * 4);
    // Exactly N samples are widened into the table directly; any other count goes through
    // resampleCurveF32.
    if (count == (size_t) N)
    {
        lane.table.resize ((size_t) N);
        std::copy (samples.begin(), samples.end(), lane.table.begin());
    }
    else
    {
        std::vector<double> resampled;
        resampleCurveF32 (samples.data(), count, resampled);
        lane.table = resampled;
    }
    return true;
}

// The same path as readCurveDataF32, for the double-precision blob: the cap is tableSize * 8
// bytes, at eight little-endian bytes per sample.
bool LaneMixer::readCurveData (const juce::MemoryBlock& block, Lane& lane, std::int64_t tableSize)
{
    std::vector<std::uint8_t> bytes;
    if (!inflateZlib (block, tableSize * 8, bytes))
        return false;
    const auto count = bytes.size() / 8;
    if (count == 0)
        return false;

    std::vector<double> samples (count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = readDoubleLE (bytes.data() + i * 8);
    if (count == (size_t) N)
        lane.table = samples;
    else
    {
        std::vector<double> resampled;
        resampleCurve (samples.data(), count, resampled);
        lane.table = resampled;
    }
    return true;
}

// Rebuilds a lane's table from its description alone, for lanes whose stored samples are absent or
// unreadable. The branches that return match the cases canBeRegenerated accepts, except a Harmonic
// lane with number 0, which gets the default curve. Every other case falls through to N zeros.
void LaneMixer::regenerateLaneCurve (int laneIndex)
{
    auto& lane = lanes[(size_t) laneIndex];
    switch (lane.contentType)
    {
        case ContentType::Harmonic:
            if (lane.harmonicNumber != 0)
                setLaneHarmonic (laneIndex, lane.harmonicNumber, lane.harmonicStrength);
            else
                resetLaneToDefaultCurve (laneIndex);
            return;

        case ContentType::Equation:
            if (!lane.equationText.empty())
            {
                // The table is zeroed first so evaluate has N slots to write into, and zeroed
                // again on failure so no partial result survives.
                lane.table.assign ((size_t) N, 0.0);
                auto* expression = cachedLaneExpression (lane.equationText);
                if (expression == nullptr || !expression->evaluate (0.0, *chebyshevBasis, lane.table))
                    lane.table.assign ((size_t) N, 0.0);
                return;
            }
            break;

        case ContentType::Spline:
            if (!lane.anchors.empty())
            {
                std::vector<SplineAnchorPoint> moved;
                std::vector<double> rendered;
                // The spline is rendered at morph position 0; a render of any length other than N
                // counts as a failure.
                if (renderSplineAtMorph (lane.anchors, 0.0, moved, rendered) && rendered.size() == (size_t) N)
                    lane.table = rendered;
                else
                    lane.table.assign ((size_t) N, 0.0);
                return;
            }
            break;

        default:
            break;
    }
    lane.table.assign ((size_t) N, 0.0);
}

// Prefers the float blob; when it exists but cannot be read, the double blob is not tried. A
// tableSize below 1 skips stored data entirely, so the curve is regenerated.
void LaneMixer::readLaneCurve (Lane& lane, const juce::ValueTree& laneTree, int laneIndex,
                               std::int64_t tableSize)
{
    // Stored data that cannot be read counts as absent: the curve is regenerated (or silent)
    // rather than left at whatever the slot held before.
    bool loaded = false;
    if (tableSize >= 1)
    {
        if (const auto* f32 = readBinary (laneTree, ids::curveDataF32))
            loaded = readCurveDataF32 (*f32, lane, tableSize);
        else if (const auto* f64 = readBinary (laneTree, ids::curveData))
            loaded = readCurveData (*f64, lane, tableSize);
    }
    if (!loaded)
        regenerateLaneCurve (laneIndex);
}

// Replaces the whole model from a 'LaneMixer' tree; an invalid tree or one of another type leaves
// the model untouched. The steps run in order: header values, a reset of every slot, the lane
// count, each described lane, then padding and cleanup of the lanes in use, id repair and one
// structure notification.
void LaneMixer::fromValueTree (const juce::ValueTree& tree)
{
    if (!tree.isValid() || !tree.hasType (ids::laneMixer))
        return;

    // A tree without formatVersion is taken as format 2, so it loads with the fixed lane count.
    const int formatVersion = readInt (tree, ids::formatVersion, 2);
    // A huge stored tableSize is cut to maxStoredCurveSamples, so 1e9 becomes 4 * N. A negative
    // value passes through unchanged and later disables stored curves.
    const auto tableSize = std::min (readInt64 (tree, ids::tableSize, N), maxStoredCurveSamples);
    mixerMode = toMixerMode (readInt (tree, ids::mixerMode, 0));
    blendAmount = std::clamp (readDouble (tree, ids::blendAmount, 0.0), 0.0, 1.0);

    // Every slot starts from a default lane, so that nothing of the previous state survives in a
    // lane the tree does not describe.
    for (auto& lane : lanes)
        lane.resetToDefault();

    int count = 0;
    if (formatVersion < 3)
    {
        count = 41; // the form with a fixed lane count
        nextLaneId = 41;
    }
    else
    {
        // numLanes is clamped to [1, kMaxLanes] in 64 bits, so 0 reads as one lane and 1e12 as
        // kMaxLanes; a missing value gives 10.
        count = (int) std::clamp<std::int64_t> (readInt64 (tree, ids::numLanes, 10), 1, kMaxLanes);
        nextLaneId = readInt (tree, ids::nextLaneId, count);
    }
    numLanes = count;
    // Each lane starts with its index as id, so a slot without a Lane child still has an id before
    // repair.
    for (int j = 0; j < count; ++j)
        lanes[(size_t) j].laneId = j;

    std::vector<bool> described ((size_t) count, false);
    for (const auto& child : tree)
    {
        if (!child.hasType (ids::lane))
            continue;
        // Children without an index, or with one outside [0, count), are skipped. Two children
        // with the same index both load, and the later one wins because the slot is reset again.
        const auto index = readInt64 (child, ids::index, -1);
        if (index < 0 || index >= count)
            continue;

        auto& lane = lanes[(size_t) index];
        lane.resetToDefault();
        lane.laneId = (int) index;
        readLaneProperties (child, lane, (int) index, formatVersion);
        readLaneCurve (lane, child, (int) index, tableSize);
        described[(size_t) index] = true;
    }

    for (int j = 0; j < count; ++j)
    {
        auto& lane = lanes[(size_t) j];
        if (!described[(size_t) j])
            regenerateLaneCurve (j); // a default lane: the default curve
        // Pads short tables with zeros and cuts long ones, so every lane in use ends with exactly
        // N samples.
        lane.table.resize ((size_t) N, 0.0);
        makeFinite (lane.table);
    }

    repairLaneIds();
    notifyStructureChanged();
}

// Makes the ids of the lanes in use unique and non-negative. The first lane to claim an id keeps
// it; each negative or repeated id becomes the lowest unused one. So ids 0, 2, 2, -1 become 0, 2,
// 1, 3. The stored counter is then passed to raiseNextLaneId.
void LaneMixer::repairLaneIds()
{
    const int count = std::clamp ((int) numLanes, 0, kMaxLanes);
    std::set<int> used;
    for (int j = 0; j < count; ++j)
    {
        auto& lane = lanes[(size_t) j];
        if (lane.laneId < 0 || !used.insert (lane.laneId).second)
        {
            // Give the duplicate the lowest free id: ids stay small and stable for the others.
            int fresh = 0;
            while (used.count (fresh) != 0)
                ++fresh;
            lane.laneId = fresh;
            used.insert (fresh);
        }
    }
    raiseNextLaneId (nextLaneId);
}
} // namespace dsp_core
