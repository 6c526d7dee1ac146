#pragma once

#include <utility>
#include <vector>

namespace dsp_core
{
// One anchor of a spline lane. Anchor lists are kept in ascending x; every spline operation
// relies on that order. Anchors are plain values: copying one copies its recorded gesture.
struct SplineAnchorPoint
{
    double x = 0.0;                // in [-1, 1]
    double y = 0.0;                // in [-1, 1]
    bool hasCustomTangent = false; // the user set the tangent; stored only then
    double tangent = 0.0;          // dy/dx at the anchor

    // The recorded morph gesture as (dx, dy) offsets from the rest position; empty when none.
    std::vector<std::pair<double, double>> morphGesture;
    double homeX = 0.0;
    double homeY = 0.0;

    bool operator== (const SplineAnchorPoint&) const = default;
};
} // namespace dsp_core
