#pragma once

#include "dsp/SplineAnchorPoint.h"

#include <span>
#include <vector>

namespace dsp_core
{
// Cubic Hermite value of the segment from a to b at x (clamped into the segment). A segment
// narrower than 1e-12 evaluates to a.y, so coinciding anchors never divide by zero.
double evaluateHermiteSegment (const SplineAnchorPoint& a, const SplineAnchorPoint& b, double x);

// The segment i with x[i] < x <= x[i + 1]; -1 when x <= x[0] or there are no anchors, and
// count - 1 when x lies beyond the last anchor.
int findSplineSegment (const std::vector<SplineAnchorPoint>& anchors, double x);

// The spline at x, held flat at the end values outside the anchor range; 0 without anchors.
double evaluateSpline (const std::vector<SplineAnchorPoint>& anchors, double x);

// Samples the spline at ascending x positions in one walk over the segments; equals evaluateSpline
// at every position. Writes min(xPositions.size(), output.size()) values.
void sampleSplineTable (const std::vector<SplineAnchorPoint>& anchors, std::span<const double> xPositions,
                        std::span<double> output);

// Samples the spline on the lane grid of output.size() points, x = 2j / (size - 1) - 1.
void sampleSplineTable (const std::vector<SplineAnchorPoint>& anchors, std::span<double> output);
} // namespace dsp_core
