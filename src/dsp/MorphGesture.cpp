/*
 * Resamples raw drag paths into fixed-length morph gestures and plays them back onto a spline.
 * resampleGesture builds cumulative arc length and draws evenly spaced Catmull-Rom points from it.
 * renderSplineAtMorph reads each anchor's gesture at the morph position, resolves the targets
 * through resolveConstrainedAnchorMove, recomputes tangents and samples the table.
 */
#include "dsp/MorphGesture.h"

#include "dsp/CurveTable.h"
#include "dsp/SplineAnchorMoves.h"
#include "dsp/SplineEvaluation.h"
#include "dsp/SplineFitConfig.h"
#include "dsp/SplineTangents.h"

#include <algorithm>
#include <cmath>

namespace dsp_core
{
std::vector<std::pair<double, double>> resampleGesture (const std::vector<std::pair<double, double>>& rawPath)
{
    if (rawPath.empty())
        return {};

    auto distance = [] (const std::pair<double, double>& a, const std::pair<double, double>& b)
    { return std::hypot (b.first - a.first, b.second - a.second); };

    // Each point is compared with the last kept one, so a run of repeats collapses to a single
    // point and no segment has zero length.
    std::vector<std::pair<double, double>> kept { rawPath.front() };
    for (size_t k = 1; k < rawPath.size(); ++k)
        if (distance (kept.back(), rawPath[k]) > 1e-9)
            kept.push_back (rawPath[k]);

    const int count = static_cast<int> (kept.size());
    if (count < 2)
        return {};

    std::vector<double> length ((size_t) count, 0.0);
    for (int k = 1; k < count; ++k)
        length[(size_t) k] = length[(size_t) k - 1] + distance (kept[(size_t) k - 1], kept[(size_t) k]);

    const double total = length.back();
    if (total < 1e-9)
        return {};

    std::vector<std::pair<double, double>> result ((size_t) kMorphGesturePoints);
    result[0] = { 0.0, 0.0 };

    int f = 0;
    for (int j = 1; j < kMorphGesturePoints; ++j)
    {
        const double target = (double) j / (kMorphGesturePoints - 1) * total;
        // Targets ascend, so f only moves forward and the whole walk is linear in the path size.
        while (f + 1 < count && length[(size_t) f + 1] <= target)
            ++f;

        // Capping at count - 2 keeps a segment with a right end. For lengths 0, 1, 3, the last
        // target 3 takes f to 2, so i becomes 1, span is 2 and t = 1, landing exactly on the final
        // point.
        const int i = std::min (f, count - 2);
        const double span = length[(size_t) i + 1] - length[(size_t) i];
        const double t = span > 1e-12 ? (target - length[(size_t) i]) / span : 0.0;

        // The end segments repeat their outer point as the missing neighbour.
        const auto& p0 = kept[(size_t) std::max (i - 1, 0)];
        const auto& p1 = kept[(size_t) i];
        const auto& p2 = kept[(size_t) i + 1];
        const auto& p3 = kept[(size_t) std::min (i + 2, count - 1)];
        result[(size_t) j] = { catmullRom (p0.first, p1.first, p2.first, p3.first, t),
                               catmullRom (p0.second, p1.second, p2.second, p3.second, t) };
    }

    return result;
}

bool renderSplineAtMorph (const std::vector<SplineAnchorPoint>& anchors, double morph,
                          std::vector<SplineAnchorPoint>& movedAnchors, std::vector<double>& table)
{
    if (anchors.empty())
        return false;

    // Work on a copy and assign movedAnchors last, so passing the input list as the output still
    // reads unchanged anchors throughout.
    auto moved = anchors;

    // A NaN morph would index the gesture with an undefined value; read it as the start.
    const double m = std::isnan (morph) ? 0.0 : std::clamp (morph, 0.0, 1.0);

    std::map<int, std::pair<double, double>> targets;
    std::set<int> movedIndices;

    for (size_t i = 0; i < moved.size(); ++i)
    {
        const auto& anchor = moved[i];
        const int points = static_cast<int> (anchor.morphGesture.size());
        if (points < 2)
            continue;

        // Linear interpolation between gesture points: with 64 points and m = 0.5, pos is 31.5, so
        // the offset lies halfway between points 31 and 32; at m = 1 both indices are 63 and frac
        // is 0.
        const double pos = (points - 1) * m;
        const int k = std::min (static_cast<int> (std::floor (pos)), points - 1);
        const int k1 = std::min (k + 1, points - 1);
        const double frac = pos - k;
        const auto& g0 = anchor.morphGesture[(size_t) k];
        const auto& g1 = anchor.morphGesture[(size_t) k1];
        const double dx = g0.first + frac * (g1.first - g0.first);
        const double dy = g0.second + frac * (g1.second - g0.second);

        targets[(int) i] = { anchor.homeX + dx, anchor.homeY + dy };
        movedIndices.insert ((int) i);
    }

    if (!targets.empty())
    {
        // Only gesture-carrying anchors are resolved; the others keep their positions and act as
        // fixed neighbours.
        const auto resolved = resolveConstrainedAnchorMove (targets, moved, movedIndices, 0.001);
        for (const auto& [i, x] : resolved.newX)
            moved[(size_t) i].x = std::clamp (x, -1.0, 1.0);
        for (const auto& [i, y] : resolved.newY)
            moved[(size_t) i].y = std::clamp (y, -1.0, 1.0);
    }

    computeFritschCarlsonTangents (moved, SplineFitConfig {});

    table.resize ((size_t) kCurveTableSize);
    sampleSplineTable (moved, std::span<double> (table));
    movedAnchors = std::move (moved);
    return true;
}
} // namespace dsp_core
