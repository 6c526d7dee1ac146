#pragma once

#include "dsp/SplineAnchorPoint.h"

#include <utility>
#include <vector>

namespace dsp_core
{
// Number of points of a recorded morph gesture.
inline constexpr int kMorphGesturePoints = 64;

// Turns a raw drag path of (x, y) offsets, starting where the drag started, into kMorphGesturePoints
// points spaced evenly along the path (first point (0, 0)), smoothed with Catmull-Rom. Returns an empty
// vector when the path never moves more than 1e-9.
std::vector<std::pair<double, double>>
resampleGesture (const std::vector<std::pair<double, double>>& rawPath);

// Moves every anchor that carries a gesture of at least two points to its place at the morph position
// (clamped to [0, 1]), keeps the anchors ordered and 0.001 apart, recomputes all tangents with
// Fritsch-Carlson and samples the moved spline into a kCurveTableSize-point table. Returns false for an
// empty anchor list and then leaves both outputs untouched. movedAnchors may be the input list itself.
bool renderSplineAtMorph (const std::vector<SplineAnchorPoint>& anchors, double morph,
                          std::vector<SplineAnchorPoint>& movedAnchors, std::vector<double>& table);
} // namespace dsp_core
