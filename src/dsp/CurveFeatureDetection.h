#pragma once

#include "dsp/CurveFeatures.h"
#include "dsp/SplineFitConfig.h"

#include <utility>
#include <vector>

namespace dsp_core
{
// Samples v[0..count-1] sit evenly at x_k = xMin + k (xMax - xMin) / (count - 1).

// Slope at sample k: one-sided at the ends, central elsewhere (0 across a zero-width x span).
double sampledSlope (const double* samples, int count, double xMin, double xMax, int index);

// Interior local extrema as (index, score) in ascending index order. Scored by distance from the
// middle of the y range, or, with config.checkProminence, by their windowed prominence (and dropped
// when it is below config.featureProminence of the y range).
std::vector<std::pair<int, double>> findExtremumCandidates (const double* samples, int count, double xMin,
                                                            double xMax, const SplineFitConfig& config);

// The extrema and the seed indices of a fit: both ends plus the best-scored extrema within
// config.maxFeatures, ascending and without duplicates.
CurveFeatures detectCurveFeatures (const double* samples, int count, double xMin, double xMax,
                                   const SplineFitConfig& config);
} // namespace dsp_core
