#pragma once

#include "dsp/SplineAnchorPoint.h"
#include "dsp/SplineFitConfig.h"
#include "dsp/SplineFitResult.h"

#include <utility>
#include <vector>

namespace dsp_core
{
// A point the fit has to meet: (x, y).
using FitPoint = std::pair<double, double>;

// Approximates count samples, evenly spaced from xMin to xMax inclusive, by spline anchors: seeds at
// the ends and the clearest extrema, then greedily adds an anchor at the worst miss until the miss is
// within a tolerance that grows from 1 % to 9 % of the y range as the anchor budget fills. Odd-
// symmetric curves get anchors in mirrored pairs. Never throws; failures are success false + message.
SplineFitResult fitSplineGreedy (const double* samples, int count, double xMin, double xMax,
                                 const SplineFitConfig& config);

// The samples plus a Catmull-Rom midpoint between each neighbouring pair (2 count - 1 points), sorted,
// near-duplicates merged, optionally made non-decreasing in one pass, clamped to [-1, 1].
std::vector<FitPoint> prepareFitPoints (const double* samples, int count, double xMin, double xMax,
                                        const SplineFitConfig& config);

// Replaces each run of consecutive points whose x lie within 1e-6 of the run's first x by their mean.
void mergeNearDuplicatePoints (std::vector<FitPoint>& points);

// Seed anchors at the fit points nearest to the given sample indices, sorted, 1e-9 apart at least.
std::vector<SplineAnchorPoint> anchorsAtFeatures (const std::vector<FitPoint>& points,
                                                  const std::vector<int>& featureIndices, int count,
                                                  double xMin, double xMax);

// Adds the chosen point as an anchor, paired with its mirror (-x) as (x, v) and (x_r, -v) when the
// mirror is free and missed by more than half the tolerance. Returns the number of anchors added
// (0 when the chosen x is already taken).
int insertSymmetricAnchor (std::vector<SplineAnchorPoint>& anchors, const std::vector<FitPoint>& points,
                           const FitPoint& chosen, double tolerance);

// The greedy loop over prepared points (at least 2, ascending x). samples may be null, which skips
// the feature seeds and the symmetry test. Returns anchors with tangents by config.tangentMode.
std::vector<SplineAnchorPoint> greedyFitAnchors (const std::vector<FitPoint>& points,
                                                 const SplineFitConfig& config, const double* samples,
                                                 int count, double xMin, double xMax,
                                                 const std::vector<int>& featureIndices);
} // namespace dsp_core
