// The lane model's stored form: the "LaneMixer" value tree (written as format version 9, read from
// version 1 on) and the import of the older "LayeredTransferFunction" tree.
//
// Trees arrive from host state and from preset files that may have been downloaded, so the reader
// treats them as hostile: sizes are checked in 64 bits and capped, enumerations are mapped into
// range, every lane in use ends with kCurveTableSize finite samples and lane ids end up unique.

#include "dsp/LaneMixer.h"

#include "dsp/CompiledLaneExpression.h"
#include "dsp/CurveResampling.h"
#include "dsp/CurveTable.h"
#include "dsp/HarmonicCurves.h"
#include "dsp/MorphGesture.h"
#include "dsp/ZlibStreams.h"

#include <juce_data_structures/juce_data_structures.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <set>

namespace dsp_core
{
namespace
{
// The curve table length, used in every size check below.
constexpr int N = kCurveTableSize;
// Written as 'formatVersion'; the reader branches on versions 3 and 7.
constexpr int writtenFormatVersion = 9;

// Stored curves longer than this are not read: a few bytes of zlib stream must not inflate to
// gigabytes. Four times the table size leaves room for curves stored at a finer resolution.
constexpr std::int64_t maxStoredCurveSamples = 4 * (std::int64_t) N;
// Recorded gestures have 64 points; anything far above that is not a gesture we wrote.
constexpr std::int64_t maxGestureSamples = 4096;

namespace ids
{
// The root type and its header properties.
const juce::Identifier laneMixer ("LaneMixer");
const juce::Identifier formatVersion ("formatVersion");
const juce::Identifier numLanes ("numLanes");
const juce::Identifier nextLaneId ("nextLaneId");
const juce::Identifier tableSize ("tableSize");
const juce::Identifier mixerMode ("mixerMode");
const juce::Identifier blendAmount ("blendAmount");

// The per-lane child type and its properties; curveDataF32 and curveData hold zlib-compressed
// little-endian samples.
const juce::Identifier lane ("Lane");
const juce::Identifier index ("index");
const juce::Identifier laneId ("laneId");
const juce::Identifier amplitude ("amplitude");
const juce::Identifier blendDepth ("blendDepth");
const juce::Identifier modulationDepthSlot1 ("modulationDepth_slot1");
const juce::Identifier modulationDepthSlot2 ("modulationDepth_slot2");
const juce::Identifier modulationDepth ("modulationDepth");
const juce::Identifier contentType ("contentType");
const juce::Identifier harmonicNumber ("harmonicNumber");
const juce::Identifier harmonicStrength ("harmonicStrength");
const juce::Identifier equationText ("equationText");
const juce::Identifier presetSourcePath ("presetSourcePath");
const juce::Identifier customName ("customName");
const juce::Identifier oddSymmetryEnabled ("oddSymmetryEnabled");
const juce::Identifier curveDataF32 ("curveDataF32");
const juce::Identifier curveData ("curveData");

// Spline anchor children, plus the gesture blob and its point count.
const juce::Identifier splineAnchors ("SplineAnchors");
const juce::Identifier anchor ("Anchor");
const juce::Identifier x ("x");
const juce::Identifier y ("y");
const juce::Identifier tangent ("tangent");
const juce::Identifier homeX ("homeX");
const juce::Identifier homeY ("homeY");
const juce::Identifier gesture ("Gesture");
const juce::Identifier samples ("samples");
const juce::Identifier count ("count");

// Names found only in the older layered tree.
const juce::Identifier layeredTransferFunction ("LayeredTransferFunction");
const juce::Identifier coefficients ("coefficients");
const juce::Identifier baseLayer ("BaseLayer");
const juce::Identifier tableData ("tableData");
const juce::Identifier splineLayer ("SplineLayer");
const juce::Identifier anchors ("Anchors");
const juce::Identifier hasCustomTangent ("hasCustomTangent");
} // namespace ids

//==============================================================================================
// Typed property reads. A property of another type than expected counts as absent; numbers of
// another numeric type are converted only when they fit.

std::int64_t readInt64 (const juce::ValueTree& tree, const juce::Identifier& name, std::int64_t fallback)
{
    // An absent property gives the fallback. Ints, int64s and bools are taken as they are, with
    // true counting as 1.
    const auto* v = tree.getPropertyPointer (name);
    if (v == nullptr)
        return fallback;
    if (v->isInt() || v->isInt64() || v->isBool())
        return (std::int64_t) static_cast<juce::int64> (*v);
    if (v->isDouble())
    {
        const double d = *v;
        // A double is truncated toward zero only when it is finite and below 9e18 in size, which
        // keeps the cast within int64 range. So 3.7 gives 3, while 1e19, a NaN or a string gives
        // the fallback.
        if (std::isfinite (d) && std::abs (d) < 9.0e18)
            return (std::int64_t) d;
    }
    return fallback;
}

int readInt (const juce::ValueTree& tree, const juce::Identifier& name, int fallback)
{
    // Narrows to int by clamping, so a stored 5e9 reads as the largest int rather than wrapping.
    const auto v = readInt64 (tree, name, fallback);
    return (int) std::clamp<std::int64_t> (v, std::numeric_limits<int>::min(),
                                           std::numeric_limits<int>::max());
}

// Non-finite values give the fallback too: they would poison every mix.
double readDouble (const juce::ValueTree& tree, const juce::Identifier& name, double fallback)
{
    const auto* v = tree.getPropertyPointer (name);
    // Bools count as numbers here, true being 1.0; strings and arrays give the fallback.
    if (v == nullptr || !(v->isDouble() || v->isInt() || v->isInt64() || v->isBool()))
        return fallback;
    const double d = *v;
    return std::isfinite (d) ? d : fallback;
}

bool readBool (const juce::ValueTree& tree, const juce::Identifier& name, bool fallback)
{
    const auto* v = tree.getPropertyPointer (name);
    // Only bool and integer types are accepted, so 1.0 stored as a double gives the fallback.
    if (v == nullptr || !(v->isBool() || v->isInt() || v->isInt64()))
        return fallback;
    return static_cast<bool> (*v);
}

std::string readString (const juce::ValueTree& tree, const juce::Identifier& name)
{
    const auto* v = tree.getPropertyPointer (name);
    // Anything but a string gives an empty string, which every caller treats as absent.
    if (v == nullptr || !v->isString())
        return {};
    return v->toString().toStdString();
}

const juce::MemoryBlock* readBinary (const juce::ValueTree& tree, const juce::Identifier& name)
{
    const auto* v = tree.getPropertyPointer (name);
    // The pointer refers into the tree's own property and is null for absent or non-binary values;
    // it must not be used after that property changes.
    return v != nullptr ? v->getBinaryData() : nullptr;
}

//==============================================================================================
// Little-endian sample codecs.

void appendDoubleLE (std::vector<std::uint8_t>& out, double value)
{
    // Writes the bytes lowest first, so the stored layout is the same whatever the host's byte
    // order. For example, 1.0 gives six zero bytes followed by F0 3F.
    std::uint64_t bits;
    std::memcpy (&bits, &value, sizeof bits);
    for (int b = 0; b < 8; ++b)
        out.push_back ((std::uint8_t) (bits >> (8 * b)));
}

double readDoubleLE (const std::uint8_t* p)
{
    // Inverse of appendDoubleLE; the caller must ensure eight readable bytes at p.
    std::uint64_t bits = 0;
    for (int b = 0; b < 8; ++b)
        bits |= (std::uint64_t) p[b] << (8 * b);
    double value;
    std::memcpy (&value, &bits, sizeof value);
    return value;
}

float readFloatLE (const std::uint8_t* p)
{
    // The four-byte counterpart, used for the float curve blobs that writeCurveDataF32 produces.
    std::uint32_t bits = 0;
    for (int b = 0; b < 4; ++b)
        bits |= (std::uint32_t) p[b] << (8 * b);
    float value;
    std::memcpy (&value, &bits, sizeof value);
    return value;
}

juce::MemoryBlock compressZlib (const void* data, size_t size)
{
    // The output is meant to be read back through inflateZlib below.
    return zlib_streams::deflateHuffmanOnly (data, size);
}

// A curve stream that fills its cap holds every sample the curve can have, so it counts as read;
// a corrupt or cut-off stream is unreadable: a cut-off curve is not a curve.
bool inflateZlib (const juce::MemoryBlock& compressed, std::int64_t maxBytes, std::vector<std::uint8_t>& out)
{
    // Only a Damaged result fails. Any other result counts as read, including one stopped at
    // maxBytes.
    return zlib_streams::inflateCapped (compressed.getData(), compressed.getSize(), maxBytes, out)
           != zlib_streams::InflateResult::Damaged;
}

// Replaces anything that is not a finite number, so that no stored value can put a NaN or an
// infinity into a mix.
void makeFinite (std::vector<double>& table)
{
    for (auto& v : table)
        if (!std::isfinite (v))
            v = 0.0;
}

LaneMixer::MixerMode toMixerMode (int stored)
{
    // Stored modes 0 to 2 map directly; anything else, such as -1 or 7, loads as Blend.
    return stored >= 0 && stored <= 2 ? (LaneMixer::MixerMode) stored : LaneMixer::MixerMode::Blend;
}

// An unknown content type loads as a drawn curve: it keeps its stored samples, if any.
LaneMixer::ContentType toContentType (int stored)
{
    // Values 0 to 4 map directly.
    return stored >= 0 && stored <= 4 ? (LaneMixer::ContentType) stored : LaneMixer::ContentType::Drawn;
}

// True exactly when regenerateLaneCurve rebuilds the table from the lane's description. The writer
// then omits the samples, and the reader regenerates them.
bool canBeRegenerated (const LaneMixer::Lane& lane)
{
    switch (lane.contentType)
    {
        case LaneMixer::ContentType::Harmonic:
            return lane.harmonicNumber != 0;
        case LaneMixer::ContentType::Equation:
            return !lane.equationText.empty();
        case LaneMixer::ContentType::Spline:
            return !lane.anchors.empty();
        default:
            return false;
    }
}

double finiteClamped (double v, double lo, double hi)
{
    // Non-finite input gives 0 rather than a bound, so a NaN x lands at the centre, not at -1.
    return std::isfinite (v) ? std::clamp (v, lo, hi) : 0.0;
}
} // namespace

//==================================================================================================
// Writing

void LaneMixer::writeGesture (juce::ValueTree& anchorTree, const SplineAnchorPoint& anchor)
{
    // Two doubles per point, which is the 16-byte stride readGesture assumes.
    std::vector<std::uint8_t> bytes;
    bytes.reserve (anchor.morphGesture.size() * 16);
    for (const auto& [dx, dy] : anchor.morphGesture)
    {
        appendDoubleLE (bytes, dx);
        appendDoubleLE (bytes, dy);
    }
    juce::ValueTree gesture (ids::gesture);
    gesture.setProperty (ids::samples, juce::MemoryBlock (bytes.data(), bytes.size()), nullptr);
    // readGesture rejects a blob shorter than this count times 16 bytes.
    gesture.setProperty (ids::count, (int) anchor.morphGesture.size(), nullptr);
    anchorTree.appendChild (gesture, nullptr);
}

juce::ValueTree LaneMixer::writeAnchor (const SplineAnchorPoint& anchor)
{
    juce::ValueTree tree (ids::anchor);
    tree.setProperty (ids::x, anchor.x, nullptr);
    tree.setProperty (ids::y, anchor.y, nullptr);
    if (anchor.hasCustomTangent)
        tree.setProperty (ids::tangent, anchor.tangent, nullptr);
    // Single-point gestures are dropped. homeX and homeY are written only beside a Gesture child,
    // the only place the reader looks for them.
    if (anchor.morphGesture.size() >= 2)
    {
        tree.setProperty (ids::homeX, anchor.homeX, nullptr);
        tree.setProperty (ids::homeY, anchor.homeY, nullptr);
        writeGesture (tree, anchor);
    }
    return tree;
}

void LaneMixer::writeAnchors (juce::ValueTree& laneTree, const Lane& lane)
{
    // Anchors are written in the lane's order; the reader sorts them by x in any case.
    juce::ValueTree anchorsTree (ids::splineAnchors);
    for (const auto& anchor : lane.anchors)
        anchorsTree.appendChild (writeAnchor (anchor), nullptr);
    laneTree.appendChild (anchorsTree, nullptr);
}

void LaneMixer::writeLaneStrings (juce::ValueTree& laneTree, const Lane& lane)
{
    // Optional text and the flag are left out at their defaults, which the reader restores for
    // absent properties.
    if (!lane.equationText.empty())
        laneTree.setProperty (ids::equationText, juce::String (lane.equationText), nullptr);
    if (!lane.presetSourcePath.empty())
        laneTree.setProperty (ids::presetSourcePath, juce::String (lane.presetSourcePath), nullptr);
    if (!lane.customName.empty())
        laneTree.setProperty (ids::customName, juce::String (lane.customName), nullptr);
    if (lane.oddSymmetryEnabled)
        laneTree.setProperty (ids::oddSymmetryEnabled, true, nullptr);
}

void LaneMixer::writeCurveDataF32 (juce::ValueTree& laneTree, const Lane& lane)
{
    // At most N samples are stored, even if the table is longer.
    const auto size = std::min (lane.table.size(), (size_t) N);
    // Reused per thread to avoid one allocation per lane. The resize before the loop means every
    // byte written belongs to this lane.
    thread_local std::vector<std::uint8_t> bytes;
    bytes.resize (size * 4);
    for (size_t i = 0; i < size; ++i)
    {
        // Narrowed to float; the reader widens it back to double, so values round-trip at float
        // precision.
        const float f = (float) lane.table[i];
        std::uint32_t bits;
        std::memcpy (&bits, &f, sizeof bits);
        for (int b = 0; b < 4; ++b)
            bytes[i * 4 + (size_t) b] = (std::uint8_t) (bits >> (8 * b));
    }
    // Moved into the var: the tree then copies it once.
    laneTree.setProperty (ids::curveDataF32, juce::var (compressZlib (bytes.data(), bytes.size())), nullptr);
}

juce::ValueTree LaneMixer::writeLane (int laneIndex) const
{
    const auto& lane = lanes[(size_t) laneIndex];
    juce::ValueTree tree (ids::lane);
    // The slot index, not laneId, decides where the reader puts this lane.
    tree.setProperty (ids::index, laneIndex, nullptr);
    tree.setProperty (ids::laneId, lane.laneId, nullptr);
    tree.setProperty (ids::amplitude, (double) lane.amplitude, nullptr);
    tree.setProperty (ids::blendDepth, (double) lane.blendDepth, nullptr);
    tree.setProperty (ids::modulationDepthSlot1, (double) lane.modulationDepth[0], nullptr);
    tree.setProperty (ids::modulationDepthSlot2, (double) lane.modulationDepth[1], nullptr);
    tree.setProperty (ids::contentType, (int) lane.contentType, nullptr);
    tree.setProperty (ids::harmonicNumber, lane.harmonicNumber, nullptr);
    tree.setProperty (ids::harmonicStrength, lane.harmonicStrength, nullptr);
    writeLaneStrings (tree, lane);
    if (!lane.anchors.empty())
        writeAnchors (tree, lane);
    // Lanes with a rebuildable description carry no samples; drawn lanes and harmonic lanes with
    // number 0 do.
    if (!canBeRegenerated (lane) && !lane.table.empty())
        writeCurveDataF32 (tree, lane);
    return tree;
}

juce::ValueTree LaneMixer::toValueTree() const
{
    juce::ValueTree tree (ids::laneMixer);
    // Clamped so that only slots inside the lanes array are written.
    const int count = std::clamp ((int) numLanes, 0, kMaxLanes);
    tree.setProperty (ids::formatVersion, writtenFormatVersion, nullptr);
    tree.setProperty (ids::numLanes, count, nullptr);
    tree.setProperty (ids::nextLaneId, nextLaneId, nullptr);
    // Tells the reader the table length, which sets its inflate cap to one full table.
    tree.setProperty (ids::tableSize, N, nullptr);
    tree.setProperty (ids::mixerMode, (int) (MixerMode) mixerMode, nullptr);
    tree.setProperty (ids::blendAmount, (double) blendAmount, nullptr);
    for (int i = 0; i < count; ++i)
        tree.appendChild (writeLane (i), nullptr);
    return tree;
}

//==================================================================================================
// Reading

bool LaneMixer::readGesture (const juce::ValueTree& gestureTree, SplineAnchorPoint& anchor)
{
    // The gesture is cleared first, so every failed check below leaves the anchor with no gesture.
    anchor.morphGesture.clear();
    const auto* block = readBinary (gestureTree, ids::samples);
    const auto count = readInt64 (gestureTree, ids::count, 0);
    // count is capped before the size test, so count * 16 stays far from overflow; extra trailing
    // bytes are ignored.
    if (block == nullptr || count < 1 || count > maxGestureSamples
        || (std::int64_t) block->getSize() < count * 16)
        return false;

    const auto* bytes = static_cast<const std::uint8_t*> (block->getData());
    anchor.morphGesture.reserve ((size_t) count);
    for (std::int64_t k = 0; k < count; ++k)
    {
        const double dx = readDoubleLE (bytes + k * 16);
        const double dy = readDoubleLE (bytes + k * 16 + 8);
        // A non-finite offset becomes 0 without discarding the rest of the gesture.
        anchor.morphGesture.emplace_back (std::isfinite (dx) ? dx : 0.0, std::isfinite (dy) ? dy : 0.0);
    }
    return true;
}

SplineAnchorPoint LaneMixer::readAnchor (const juce::ValueTree& anchorTree)
{
    SplineAnchorPoint anchor;
    // Position is forced into [-1, 1]; an absent or non-finite coordinate reads as 0.
    anchor.x = finiteClamped (readDouble (anchorTree, ids::x, 0.0), -1.0, 1.0);
    anchor.y = finiteClamped (readDouble (anchorTree, ids::y, 0.0), -1.0, 1.0);
    // The presence of the property sets the custom-tangent flag, even when its type gives the 0
    // fallback.
    if (anchorTree.hasProperty (ids::tangent))
    {
        anchor.hasCustomTangent = true;
        anchor.tangent = readDouble (anchorTree, ids::tangent, 0.0);
    }
    if (const auto gesture = anchorTree.getChildWithName (ids::gesture); gesture.isValid())
    {
        // Home defaults to the anchor's own x and y, and the gesture's success flag is not
        // checked.
        anchor.homeX = readDouble (anchorTree, ids::homeX, anchor.x);
        anchor.homeY = readDouble (anchorTree, ids::homeY, anchor.y);
        readGesture (gesture, anchor);
    }
    return anchor;
}

void LaneMixer::readAnchors (const juce::ValueTree& laneTree, Lane& lane)
{
    // A lane tree without 'SplineAnchors' yields no anchors, since the invalid tree returned for
    // it has no children.
    lane.anchors.clear();
    const auto anchorsTree = laneTree.getChildWithName (ids::splineAnchors);
    for (const auto& child : anchorsTree)
        lane.anchors.push_back (readAnchor (child));
    // Every spline operation relies on ascending x.
    std::stable_sort (lane.anchors.begin(), lane.anchors.end(),
                      [] (const SplineAnchorPoint& a, const SplineAnchorPoint& b) { return a.x < b.x; });
}

void LaneMixer::readLaneProperties (const juce::ValueTree& laneTree, Lane& lane, int laneIndex,
                                    int formatVersion)
{
    // Trees older than format 3 carry no laneId, so the id the caller set, the lane's index,
    // stays.
    if (formatVersion >= 3)
        lane.laneId = readInt (laneTree, ids::laneId, laneIndex);
    lane.amplitude = readDouble (laneTree, ids::amplitude, 0.0);
    lane.blendDepth = readDouble (laneTree, ids::blendDepth, 0.0);
    // From format 7 there are two modulation slots; the older single depth becomes slot 1.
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
    // Strength is clamped to [-1, 1], and a missing strength is 1.0.
    lane.harmonicStrength = std::clamp (readDouble (laneTree, ids::harmonicStrength, 1.0), -1.0, 1.0);
    lane.equationText = readString (laneTree, ids::equationText);
    lane.presetSourcePath = readString (laneTree, ids::presetSourcePath);
    lane.customName = readString (laneTree, ids::customName);
    lane.oddSymmetryEnabled = readBool (laneTree, ids::oddSymmetryEnabled, false);
    readAnchors (laneTree, lane);
}

bool LaneMixer::readCurveDataF32 (const juce::MemoryBlock& block, Lane& lane, std::int64_t tableSize)
{
    std::vector<std::uint8_t> bytes;
    // The cap is tableSize * 4 bytes; with tableSize at its limit of 4 * N, that is 16 * N bytes.
    if (!inflateZlib (block, tableSize * 4, bytes))
        return false;
    // Integer division drops a trailing partial float, so 4098 bytes give 1024 samples; an empty
    // stream fails.
    const auto count = bytes.size() / 4;
    if (count == 0)
        return false;

    std::vector<float> samples (count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = readFloatLE (bytes.data() + i * 4);
    // Exactly N samples are copied and widened; other lengths go through resampleCurveF32.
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

bool LaneMixer::readCurveData (const juce::MemoryBlock& block, Lane& lane, std::int64_t tableSize)
{
    std::vector<std::uint8_t> bytes;
    // The double-precision variant: eight bytes per sample, capped at tableSize * 8 bytes.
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

// Rebuilds the table from the lane's content type and description. Lanes with nothing to rebuild
// from end with N zeros: drawn lanes, equation lanes without text and spline lanes without
// anchors.
void LaneMixer::regenerateLaneCurve (int laneIndex)
{
    auto& lane = lanes[(size_t) laneIndex];
    switch (lane.contentType)
    {
        case ContentType::Harmonic:
            // Harmonic number 0 means no harmonic, so the default curve is used.
            if (lane.harmonicNumber != 0)
                setLaneHarmonic (laneIndex, lane.harmonicNumber, lane.harmonicStrength);
            else
                resetLaneToDefaultCurve (laneIndex);
            return;

        case ContentType::Equation:
            if (!lane.equationText.empty())
            {
                // Zeroing before evaluate gives it N slots to fill; zeroing again on failure
                // discards anything half-written.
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
                // Rendered at morph 0, and accepted only at exactly N samples.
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

void LaneMixer::readLaneCurve (Lane& lane, const juce::ValueTree& laneTree, int laneIndex,
                               std::int64_t tableSize)
{
    // Stored data that cannot be read counts as absent: the curve is regenerated (or silent)
    // rather than left at whatever the slot held before.
    bool loaded = false;
    // A tableSize below 1 ignores stored samples. The float blob takes precedence over the double
    // blob, and a broken float blob does not fall back to the double one.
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

// Loads the whole model from a 'LaneMixer' tree; any other tree leaves the model as it was. Header
// values, slot reset, lane count, described lanes and final cleanup run in that order, ending in
// one structure notification.
void LaneMixer::fromValueTree (const juce::ValueTree& tree)
{
    if (!tree.isValid() || !tree.hasType (ids::laneMixer))
        return;

    // A missing formatVersion means format 2, which loads with 41 lanes.
    const int formatVersion = readInt (tree, ids::formatVersion, 2);
    // Caps tableSize at 4 * N, so a stored 1e9 becomes 4 * N. A negative size is kept and makes
    // readLaneCurve skip stored data.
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
        // Clamped in 64 bits to [1, kMaxLanes], with 10 when absent; a stored 0 gives one lane.
        count = (int) std::clamp<std::int64_t> (readInt64 (tree, ids::numLanes, 10), 1, kMaxLanes);
        // Without a stored counter, the next id starts at the lane count; repairLaneIds later
        // raises it above any id in use.
        nextLaneId = readInt (tree, ids::nextLaneId, count);
    }
    numLanes = count;
    // Default ids equal the slot index, so slots without a Lane child have ids too.
    for (int j = 0; j < count; ++j)
        lanes[(size_t) j].laneId = j;

    std::vector<bool> described ((size_t) count, false);
    for (const auto& child : tree)
    {
        if (!child.hasType (ids::lane))
            continue;
        // A missing or out-of-range index skips the child. A second child with the same index
        // replaces the first, since the slot is reset again.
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
        // Slots without a Lane child get their curve from regenerateLaneCurve, using the settings
        // of the reset lane.
        if (!described[(size_t) j])
            regenerateLaneCurve (j); // a default lane: the default curve
        // Every lane in use ends with exactly N finite samples, whatever the stored data held.
        lane.table.resize ((size_t) N, 0.0);
        makeFinite (lane.table);
    }

    repairLaneIds();
    notifyStructureChanged();
}

// Makes the ids of the lanes in use unique and non-negative, then puts nextLaneId above the
// largest id. The first lane holding an id keeps it; later duplicates and negatives get the lowest
// free id. Example: ids 0, 5, 5 with nextLaneId 3 become 0, 5, 1, and nextLaneId becomes 6.
void LaneMixer::repairLaneIds()
{
    const int count = std::clamp ((int) numLanes, 0, kMaxLanes);
    std::set<int> used;
    // Kept in 64 bits so that largest + 1 cannot overflow; the result is capped at the int
    // maximum.
    std::int64_t largest = -1;
    for (int j = 0; j < count; ++j)
        largest = std::max<std::int64_t> (largest, lanes[(size_t) j].laneId);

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
            largest = std::max<std::int64_t> (largest, fresh);
        }
    }
    // A stored counter already above every id is kept unchanged.
    if (nextLaneId <= largest)
        nextLaneId = (int) std::min<std::int64_t> (largest + 1, std::numeric_limits<int>::max());
}

//==================================================================================================
// The older layered form

std::vector<double> LaneMixer::readLegacyCoefficients (const juce::ValueTree& tree)
{
    // Reads 'coefficients' as an array of numbers; a missing or non-array value gives an empty
    // list. Non-numeric and non-finite entries become 0 rather than being dropped, so index n
    // still lines up with harmonic n.
    std::vector<double> result;
    const auto* value = tree.getPropertyPointer (ids::coefficients);
    if (value == nullptr || !value->isArray())
        return result;
    for (const auto& entry : *value->getArray())
    {
        const double d = (entry.isDouble() || entry.isInt() || entry.isInt64()) ? (double) entry : 0.0;
        result.push_back (std::isfinite (d) ? d : 0.0);
    }
    return result;
}

// Reads the base layer's 'tableData' as raw little-endian doubles, with no compression. A missing
// BaseLayer or blob gives an empty table, which importLegacyBaseLane replaces with the default
// curve.
std::vector<double> LaneMixer::readLegacyBaseTable (const juce::ValueTree& tree)
{
    std::vector<double> table;
    const auto base = tree.getChildWithName (ids::baseLayer);
    const auto* block = base.isValid() ? readBinary (base, ids::tableData) : nullptr;
    if (block == nullptr)
        return table;

    // A trailing partial sample is dropped. A table of N samples is used as is; other lengths are
    // resampled.
    const auto count = block->getSize() / 8;
    std::vector<double> samples (count);
    const auto* bytes = static_cast<const std::uint8_t*> (block->getData());
    for (size_t i = 0; i < count; ++i)
        samples[i] = readDoubleLE (bytes + i * 8);
    if (count == (size_t) N)
        table = std::move (samples);
    else
        resampleCurve (samples.data(), count, table);
    // Stored NaNs and infinities become 0.
    makeFinite (table);
    return table;
}

// Older anchors store the custom-tangent flag explicitly, whereas in the current form the presence
// of 'tangent' implies it.
SplineAnchorPoint LaneMixer::readLegacyAnchor (const juce::ValueTree& anchorTree)
{
    SplineAnchorPoint anchor;
    anchor.x = finiteClamped (readDouble (anchorTree, ids::x, 0.0), -1.0, 1.0);
    anchor.y = finiteClamped (readDouble (anchorTree, ids::y, 0.0), -1.0, 1.0);
    anchor.tangent = readDouble (anchorTree, ids::tangent, 0.0);
    anchor.hasCustomTangent = readBool (anchorTree, ids::hasCustomTangent, false);
    return anchor;
}

// Returns whether a SplineLayer child exists, even one without anchors; that alone makes the base
// lane a spline lane. Anchors are sorted by x, as in the current form.
bool LaneMixer::readLegacySplineLayer (const juce::ValueTree& tree, std::vector<SplineAnchorPoint>& anchors)
{
    anchors.clear();
    const auto layer = tree.getChildWithName (ids::splineLayer);
    if (!layer.isValid())
        return false;
    for (const auto& child : layer.getChildWithName (ids::anchors))
        anchors.push_back (readLegacyAnchor (child));
    std::stable_sort (anchors.begin(), anchors.end(),
                      [] (const SplineAnchorPoint& a, const SplineAnchorPoint& b) { return a.x < b.x; });
    return true;
}

// Lane 0 takes the base layer. Coefficient 0 becomes its amplitude, or 0 when there are no
// coefficients, and harmonicNumber 0 keeps it from being treated as a harmonic.
void LaneMixer::importLegacyBaseLane (const std::vector<double>& coefficients,
                                      const std::vector<double>& baseTable,
                                      std::vector<SplineAnchorPoint> anchors, bool isSpline)
{
    auto& lane = lanes[0];
    lane.contentType = isSpline ? ContentType::Spline : ContentType::Harmonic;
    lane.laneId = 0;
    lane.harmonicNumber = 0;
    lane.anchors = std::move (anchors);
    lane.amplitude = coefficients.empty() ? 0.0 : coefficients[0];
    // An empty base table falls back to fillDefaultCurve.
    if (!baseTable.empty())
        lane.table = baseTable;
    else
        fillDefaultCurve (lane.table);
}

// Fills at full strength; the lane's own oddSymmetryEnabled flag is not consulted here.
void LaneMixer::fillOddHarmonic (Lane& lane, int harmonic)
{
    fillHarmonicCurve (lane.table, harmonic, 1.0);
}

// Lanes 1 to 10 get odd harmonics 1, 3, ..., 19 at amplitude 0, so they exist but are silent; lane
// 4, for example, gets harmonic 7. Each id equals its slot index.
void LaneMixer::importLegacyDefaultHarmonics()
{
    for (int j = 1; j <= 10; ++j)
    {
        auto& lane = lanes[(size_t) j];
        lane.contentType = ContentType::Harmonic;
        lane.harmonicNumber = j == 1 ? 1 : 2 * j - 1;
        lane.harmonicStrength = 1.0;
        lane.amplitude = 0.0;
        lane.oddSymmetryEnabled = true;
        lane.laneId = j;
        fillOddHarmonic (lane, lane.harmonicNumber);
    }
}

// Lanes 1 to 40 get harmonic n with amplitude coefficients[n], or 0 when the list is shorter;
// coefficient 0 has already gone to lane 0.
void LaneMixer::importLegacyAllHarmonics (const std::vector<double>& coefficients)
{
    for (int n = 1; n <= 40; ++n)
    {
        auto& lane = lanes[(size_t) n];
        lane.contentType = ContentType::Harmonic;
        lane.harmonicNumber = n;
        lane.harmonicStrength = 1.0;
        lane.amplitude = (size_t) n < coefficients.size() ? coefficients[(size_t) n] : 0.0;
        lane.laneId = n;
        fillHarmonicCurve (lane.table, n, 1.0);
    }
}

// Imports an older 'LayeredTransferFunction' tree; a tree of another type leaves the model
// unchanged. Everything is read from the tree before the slots are reset. Lane 0 then takes the
// base layer, and the two flags decide the layout of the remaining lanes.
void LaneMixer::importLegacyLayeredState (const juce::ValueTree& tree, bool harmonicLayout, bool oddSymmetry)
{
    if (!tree.isValid() || !tree.hasType (ids::layeredTransferFunction))
        return;

    const auto coefficients = readLegacyCoefficients (tree);
    const auto baseTable = readLegacyBaseTable (tree);
    std::vector<SplineAnchorPoint> anchors;
    const bool isSpline = readLegacySplineLayer (tree, anchors);

    for (auto& lane : lanes)
        lane.resetToDefault();

    importLegacyBaseLane (coefficients, baseTable, std::move (anchors), isSpline);

    int count = 0;
    // Without the harmonic layout, ten silent odd-harmonic lanes follow the base lane, giving 11
    // lanes.
    if (!harmonicLayout)
    {
        importLegacyDefaultHarmonics();
        count = 11;
    }
    else if (oddSymmetry)
    {
        // In the odd layout, lanes 1 to 20 carry harmonics 1 to 39, each taking the coefficient of
        // its harmonic number; lane 3, for example, is harmonic 5 with coefficients[5]. That gives
        // 21 lanes.
        for (int j = 1; j <= 20; ++j)
        {
            auto& lane = lanes[(size_t) j];
            const int harmonic = 2 * j - 1;
            lane.contentType = ContentType::Harmonic;
            lane.harmonicNumber = harmonic;
            lane.harmonicStrength = 1.0;
            lane.amplitude = (size_t) harmonic < coefficients.size() ? coefficients[(size_t) harmonic] : 0.0;
            lane.laneId = j;
            fillOddHarmonic (lane, harmonic);
        }
        count = 21;
    }
    else
    {
        // The full layout has 40 harmonic lanes plus the base lane, giving 41 lanes.
        importLegacyAllHarmonics (coefficients);
        count = 41;
    }

    // Ids run from 0 to count - 1, so count is the next free id and no id repair is needed.
    numLanes = count;
    nextLaneId = count;
    notifyStructureChanged();
}
} // namespace dsp_core
