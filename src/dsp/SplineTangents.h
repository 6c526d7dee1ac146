#pragma once

#include "dsp/SplineAnchorPoint.h"
#include "dsp/SplineFitConfig.h"

#include <vector>

namespace dsp_core
{
// Tangents of an anchor list (ascending x). Each computation overwrites the tangent of every anchor,
// custom or not, and clamps it to [config.tangentMin, config.tangentMax]. Lists of fewer than two
// anchors are left alone.

// count - 1 secant slopes; 0 across intervals narrower than 1e-12.
std::vector<double> computeSecants (const std::vector<SplineAnchorPoint>& anchors);

// Shape-preserving harmonic-mean tangents with overshoot and long-segment damping.
void computePchipTangents (std::vector<SplineAnchorPoint>& anchors, const SplineFitConfig& config);

// Weighted harmonic tangents limited to the monotonicity circle, with plain end secants.
void computeFritschCarlsonTangents (std::vector<SplineAnchorPoint>& anchors, const SplineFitConfig& config);

void computeAkimaTangents (std::vector<SplineAnchorPoint>& anchors, const SplineFitConfig& config);

void computeCatmullRomTangents (std::vector<SplineAnchorPoint>& anchors, const SplineFitConfig& config);

// Scales down the tangents at the ends of segments wider than 0.3 so long spans do not bulge.
void dampLongSegmentTangents (std::vector<SplineAnchorPoint>& anchors);

// The tangent-mode dispatch every caller goes through: config.tangentMode 1 Fritsch-Carlson,
// 2 Akima, 3 Catmull-Rom, anything else PCHIP.
void computeSplineTangents (std::vector<SplineAnchorPoint>& anchors, const SplineFitConfig& config);
} // namespace dsp_core
