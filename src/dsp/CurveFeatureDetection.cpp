/*
 * Finds the turning points of an evenly sampled curve and picks which sample indices seed a spline
 * fit. findExtremumCandidates walks the interior, compares each sample's sampledSlope with the
 * previous sample's, and scores each sign change. detectCurveFeatures keeps every candidate as an
 * extremum and always seeds both ends. When config.maxFeatures is too tight for all candidates, it
 * adds only the highest-scored ones; otherwise it adds them all. The result is sorted and free of
 * duplicates.
 */
#include "dsp/CurveFeatureDetection.h"

#include <algorithm>
#include <cmath>

namespace dsp_core
{
namespace
{
double sampleX (int k, int count, double xMin, double xMax)
{
    // For count 5 over [-1, 1], k = 2 gives -1 + 2 * 2 / 4 = 0. Both callers return early when
    // count is below 2, so the division never sees count - 1 = 0.
    return xMin + k * (xMax - xMin) / (count - 1);
}
} // namespace

double sampledSlope (const double* v, int count, double xMin, double xMax, int k)
{
    if (count < 2)
        return 0.0;

    // The pair is samples 0 and 1 at the start, count - 2 and count - 1 at the end, and k - 1 and
    // k + 1 elsewhere. With count 2, both ends use samples 0 and 1.
    const int lo = k == 0 ? 0 : (k == count - 1 ? count - 2 : k - 1);
    const int hi = k == 0 ? 1 : (k == count - 1 ? count - 1 : k + 1);
    const double dx = sampleX (hi, count, xMin, xMax) - sampleX (lo, count, xMin, xMax);
    // A span below 1e-12 (xMin equal to xMax) gives slope 0 instead of a division by zero or an
    // infinite slope.
    return std::abs (dx) < 1e-12 ? 0.0 : (v[hi] - v[lo]) / dx;
}

std::vector<std::pair<int, double>> findExtremumCandidates (const double* v, int count, double xMin,
                                                            double xMax, const SplineFitConfig& config)
{
    std::vector<std::pair<int, double>> scored;
    if (v == nullptr || count < 3)
        return scored;

    const auto [minIt, maxIt] = std::minmax_element (v, v + count);
    const double yMin = *minIt;
    const double yMax = *maxIt;
    const double mid = (yMax + yMin) / 2.0;
    const double minProminence = (yMax - yMin) * config.featureProminence;
    // The window's half-width is at least 5 samples and grows with the sample count: 16000 samples
    // give 10.
    const int w = std::max (5, count / 1600);

    double a = sampledSlope (v, count, xMin, xMax, 0);
    // `a` carries the previous sample's slope, so each slope is computed once. A turn needs
    // consecutive slopes of opposite sign with at least one above the epsilon, so tiny wiggles on
    // a flat stretch do not count.
    for (int i = 1; i <= count - 2; ++i)
    {
        const double b = sampledSlope (v, count, xMin, xMax, i);
        const bool turns =
            a * b < 0.0
            && (std::abs (a) > config.featureSlopeEpsilon || std::abs (b) > config.featureSlopeEpsilon);

        if (turns)
        {
            if (!config.checkProminence)
            {
                scored.emplace_back (i, std::abs (v[i] - mid));
            }
            else
            {
                // The window leaves out sample 0 and sample i itself. A rising slope before the
                // turn (a > 0) marks a peak, scored by how far it rises above the window's highest
                // neighbour; otherwise it is a trough, scored by its depth below the lowest
                // neighbour.
                const int from = std::max (i - w, 1);
                const int to = std::min (i + w, count - 1);
                double windowMax = -HUGE_VAL, windowMin = HUGE_VAL;
                for (int k = from; k <= to; ++k)
                {
                    if (k == i)
                        continue;
                    windowMax = std::max (windowMax, v[k]);
                    windowMin = std::min (windowMin, v[k]);
                }

                const double prominence = a > 0.0 ? v[i] - windowMax : windowMin - v[i];
                if (prominence >= minProminence)
                    scored.emplace_back (i, prominence);
            }
        }

        a = b;
    }

    return scored;
}

CurveFeatures detectCurveFeatures (const double* v, int count, double xMin, double xMax,
                                   const SplineFitConfig& config)
{
    CurveFeatures features;
    if (count <= 0)
        return features;

    auto scored = findExtremumCandidates (v, count, xMin, xMax, config);
    for (const auto& [index, score] : scored)
        features.extrema.push_back (index);

    features.selected = { 0, count - 1 };
    const int candidates = static_cast<int> (scored.size());

    // Candidates are trimmed only when maxFeatures leaves no room for both ends plus every
    // candidate. For example, maxFeatures 4 with 5 candidates keeps the two best. stable_sort
    // keeps equal scores in index order.
    if (config.maxFeatures > 0 && config.maxFeatures < candidates + 2)
    {
        std::stable_sort (scored.begin(), scored.end(),
                          [] (const auto& l, const auto& r) { return l.second > r.second; });
        const int take = std::max (0, std::min (candidates, config.maxFeatures - 2));
        for (int k = 0; k < take; ++k)
            features.selected.push_back (scored[(size_t) k].first);
    }
    else
    {
        features.selected.insert (features.selected.end(), features.extrema.begin(), features.extrema.end());
    }

    // Sorting and then erase-unique merges the ends with the extrema. With count 1, both ends are
    // index 0 and collapse into one entry.
    std::sort (features.selected.begin(), features.selected.end());
    features.selected.erase (std::unique (features.selected.begin(), features.selected.end()),
                             features.selected.end());
    return features;
}
} // namespace dsp_core
