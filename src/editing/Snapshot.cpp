/*
 * Decides whether two undo snapshots hold the same editing state, treating doubles as equal within
 * kSnapshotTolerance so that rounding does not count as a change. Snapshot equality compares its
 * own scalars, strings, brush parameters and lane amplitudes, then compares lanes one by one
 * through LaneSnapshot equality, which checks anchors with the helpers here. Vector sizes must
 * match exactly before any elements are compared.
 */
#include "editing/Snapshot.h"

#include <cmath>

namespace transfer_function_editor
{
namespace
{
bool near (double a, double b)
{
    return std::abs (a - b) <= kSnapshotTolerance;
}

// Falloff, radius and octaves must be exactly equal; the remaining fields only need to lie within
// the tolerance.
bool sameBrush (const Services::BrushParameters& a, const Services::BrushParameters& b)
{
    return a.falloff == b.falloff && a.radius == b.radius && a.octaves == b.octaves && near (a.sigma, b.sigma)
           && near (a.strength, b.strength) && near (a.noiseScale, b.noiseScale)
           && near (a.buildUpRate, b.buildUpRate) && near (a.noiseAmplitude, b.noiseAmplitude)
           && near (a.noiseDetail, b.noiseDetail) && near (a.persistence, b.persistence);
}

// Points are matched by position in the list, so the same points in another order count as a
// different gesture.
bool sameGesture (const std::vector<std::pair<double, double>>& a,
                  const std::vector<std::pair<double, double>>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!near (a[i].first, b[i].first) || !near (a[i].second, b[i].second))
            return false;
    return true;
}

// Positions, homes and recorded gestures: a gesture removed at its home moves nothing, yet it is a
// change that undo has to be able to bring back. Tangents are left out; the fit recomputes them.
bool sameAnchors (const std::vector<dsp_core::SplineAnchorPoint>& a,
                  const std::vector<dsp_core::SplineAnchorPoint>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!near (a[i].x, b[i].x) || !near (a[i].y, b[i].y) || !near (a[i].homeX, b[i].homeX)
            || !near (a[i].homeY, b[i].homeY) || !sameGesture (a[i].morphGesture, b[i].morphGesture))
            return false;
    return true;
}

// Used for the lane amplitudes; a list of a different length is never equal.
bool sameValues (const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!near (a[i], b[i]))
            return false;
    return true;
}
} // namespace

// Curve contents are compared only through their hashes; ids, strings and flags must match
// exactly.
bool LaneSnapshot::operator== (const LaneSnapshot& other) const
{
    return contentHash == other.contentHash && contentType == other.contentType
           && harmonicNumber == other.harmonicNumber && equationText == other.equationText
           && presetSourcePath == other.presetSourcePath && customName == other.customName
           && oddSymmetry == other.oddSymmetry && laneId == other.laneId
           && near (blendDepth, other.blendDepth) && near (harmonicStrength, other.harmonicStrength)
           && near (modulationDepthSlot1, other.modulationDepthSlot1)
           && near (modulationDepthSlot2, other.modulationDepthSlot2) && sameAnchors (anchors, other.anchors);
}

// The cheap scalar checks come first, so && stops before walking the lane and anchor vectors when
// one of them differs; lanes == other.lanes checks the count, then each lane in order.
bool Snapshot::operator== (const Snapshot& other) const
{
    return version == other.version && tableSize == other.tableSize && snapToGrid == other.snapToGrid
           && activeTool == other.activeTool && selectedLane == other.selectedLane
           && numLanes == other.numLanes && nextLaneId == other.nextLaneId && mixerMode == other.mixerMode
           && baseCurveHash == other.baseCurveHash && currentPresetPath == other.currentPresetPath
           && equationText == other.equationText && near (gridSize, other.gridSize)
           && sameBrush (brushParameters, other.brushParameters)
           && sameValues (laneAmplitudes, other.laneAmplitudes) && lanes == other.lanes;
}
} // namespace transfer_function_editor
