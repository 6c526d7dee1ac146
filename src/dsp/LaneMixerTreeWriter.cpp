// Writes the lane model as the "LaneMixer" value tree, format version 9.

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

// Stores the gesture as one blob of (dx, dy) pairs, each written as two little-endian doubles, 16
// bytes per point. The point count is stored beside it, and readGesture checks the blob against
// that count.
void LaneMixer::writeGesture (juce::ValueTree& anchorTree, const SplineAnchorPoint& anchor)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve (anchor.morphGesture.size() * 16);
    for (const auto& [dx, dy] : anchor.morphGesture)
    {
        appendDoubleLE (bytes, dx);
        appendDoubleLE (bytes, dy);
    }
    juce::ValueTree gesture (ids::gesture);
    gesture.setProperty (ids::samples, juce::MemoryBlock (bytes.data(), bytes.size()), nullptr);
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
    // Gestures of fewer than two points are not stored. Home position is written with the gesture
    // because the reader looks for homeX and homeY only beside a Gesture child.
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
    juce::ValueTree anchorsTree (ids::splineAnchors);
    for (const auto& anchor : lane.anchors)
        anchorsTree.appendChild (writeAnchor (anchor), nullptr);
    laneTree.appendChild (anchorsTree, nullptr);
}

// Empty strings and a false symmetry flag are omitted; the reader turns an absent string into an
// empty one and an absent flag into false, so both round-trip.
void LaneMixer::writeLaneStrings (juce::ValueTree& laneTree, const Lane& lane)
{
    if (!lane.equationText.empty())
        laneTree.setProperty (ids::equationText, juce::String (lane.equationText), nullptr);
    if (!lane.presetSourcePath.empty())
        laneTree.setProperty (ids::presetSourcePath, juce::String (lane.presetSourcePath), nullptr);
    if (!lane.customName.empty())
        laneTree.setProperty (ids::customName, juce::String (lane.customName), nullptr);
    if (lane.oddSymmetryEnabled)
        laneTree.setProperty (ids::oddSymmetryEnabled, true, nullptr);
}

// Packs up to N samples as little-endian floats, narrowing each double, then compresses them. The
// buffer is thread_local, so repeated saves on one thread reuse its storage. It is resized and
// fully overwritten before each use, so no bytes from an earlier lane remain.
void LaneMixer::writeCurveDataF32 (juce::ValueTree& laneTree, const Lane& lane)
{
    const auto size = std::min (lane.table.size(), (size_t) N);
    thread_local std::vector<std::uint8_t> bytes;
    bytes.resize (size * 4);
    for (size_t i = 0; i < size; ++i)
    {
        const float f = (float) lane.table[i];
        std::uint32_t bits;
        std::memcpy (&bits, &f, sizeof bits);
        for (int b = 0; b < 4; ++b)
            bytes[i * 4 + (size_t) b] = (std::uint8_t) (bits >> (8 * b));
    }
    // Moved into the var: the tree then copies it once.
    laneTree.setProperty (ids::curveDataF32, juce::var (compressZlib (bytes.data(), bytes.size())), nullptr);
}

// Writes one Lane child. On reading, 'index' decides which slot the lane goes into; laneId is
// carried separately.
juce::ValueTree LaneMixer::writeLane (int laneIndex) const
{
    const auto& lane = lanes[(size_t) laneIndex];
    juce::ValueTree tree (ids::lane);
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
    // Samples are stored only for lanes that regenerateLaneCurve cannot rebuild, which keeps
    // harmonic, equation and spline lanes small.
    if (!canBeRegenerated (lane) && !lane.table.empty())
        writeCurveDataF32 (tree, lane);
    return tree;
}

// Builds the tree in the current format. tableSize is written as N, so the reader's inflate cap
// matches one full table. A numLanes of 0 is written as is and reads back as one lane.
juce::ValueTree LaneMixer::toValueTree() const
{
    juce::ValueTree tree (ids::laneMixer);
    const int count = std::clamp ((int) numLanes, 0, kMaxLanes);
    tree.setProperty (ids::formatVersion, writtenFormatVersion, nullptr);
    tree.setProperty (ids::numLanes, count, nullptr);
    tree.setProperty (ids::nextLaneId, nextLaneId, nullptr);
    tree.setProperty (ids::tableSize, N, nullptr);
    tree.setProperty (ids::mixerMode, (int) (MixerMode) mixerMode, nullptr);
    tree.setProperty (ids::blendAmount, (double) blendAmount, nullptr);
    for (int i = 0; i < count; ++i)
        tree.appendChild (writeLane (i), nullptr);
    return tree;
}
} // namespace dsp_core
