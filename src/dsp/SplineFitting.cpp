/*
 * Fits spline anchors to a sampled curve. fitSplineGreedy detects extrema on the raw samples,
 * turns the samples into fit points with prepareFitPoints, then passes both to greedyFitAnchors.
 * That function seeds anchors at the features or at the two end points, then loops: it recomputes
 * tangents, asks WorstMissTracker for the worst-missed fit point, and inserts an anchor there, or
 * a mirrored pair for odd-symmetric curves. The loop ends when the miss is within the growing
 * tolerance or the budget is spent. The tracker caches per-region results between calls, so the
 * anchor list may only gain anchors between its scans.
 */
#include "dsp/SplineFitting.h"

#include "dsp/CurveFeatureDetection.h"
#include "dsp/CurveTable.h"
#include "dsp/OddSymmetry.h"
#include "dsp/SplineEvaluation.h"
#include "dsp/SplineTangents.h"

#include <algorithm>
#include <cmath>

namespace dsp_core
{
namespace
{
// Two x positions at most 1e-9 apart count as one; this decides whether an anchor slot is taken
// and which fit points lie on an anchor.
constexpr double kCoincidingX = 1e-9;

// Rounding leaves errors of about 1e-16 where the fit is exact; without this allowance a tolerance
// of exactly 0 (a constant curve) would keep adding anchors up to the budget.
constexpr double kToleranceAllowance = 1e-12;

bool anchorNear (const std::vector<SplineAnchorPoint>& anchors, double x)
{
    // Needs anchors sorted by x. lower_bound finds the first anchor at or right of x - 1e-9, and
    // the test limits it to x + 1e-9, so an anchor at 0.5 is near a query of 0.5 + 5e-10.
    auto it = std::lower_bound (anchors.begin(), anchors.end(), x - kCoincidingX,
                                [] (const SplineAnchorPoint& a, double v) { return a.x < v; });
    return it != anchors.end() && it->x - x <= kCoincidingX;
}

void insertSorted (std::vector<SplineAnchorPoint>& anchors, double x, double y)
{
    SplineAnchorPoint anchor;
    anchor.x = x;
    anchor.y = y;
    // upper_bound places the new anchor after any with equal x, so the list stays sorted.
    auto it = std::upper_bound (anchors.begin(), anchors.end(), x,
                                [] (double v, const SplineAnchorPoint& a) { return v < a.x; });
    anchors.insert (it, anchor);
}

// Index of the point nearest to x (the first of equal distances); points ascend in x.
size_t nearestPointIndex (const std::vector<FitPoint>& points, double x)
{
    // Requires a non-empty list. A target past the end falls back to the last point, and a left
    // neighbour at no greater distance wins: for x 0, 0.5, 1 and target 0.25 both distances are
    // 0.25, so index 0 is chosen.
    const auto it = std::lower_bound (points.begin(), points.end(), x,
                                      [] (const FitPoint& p, double v) { return p.first < v; });
    size_t i = static_cast<size_t> (it - points.begin());
    if (i == points.size())
        i = points.size() - 1;
    else if (i > 0 && x - points[i - 1].first <= points[i].first - x)
        i = i - 1;

    while (i > 0 && points[i - 1].first == points[i].first)
        --i;
    return i;
}

// 1 % of the y range, widened up to 9 times as anchors fill the budget: range 2 with 64 of 128
// anchors gives 0.02 * (1 + 4) = 0.1. A budget of 0 or less keeps 1 %.
double fitTolerance (double yRange, int anchorCount, int maxAnchors)
{
    double tol = yRange * 0.01;
    if (maxAnchors > 0)
        tol *= 1.0 + 8.0 * std::min (static_cast<double> (anchorCount) / maxAnchors, 1.0);
    return tol;
}

// Finds the worst-missed fit point of the greedy loop. The spline between two anchors depends only
// on them, so a region whose bounding anchors kept their position and tangent since the last scan
// keeps its errors; only the few regions around a newly inserted anchor are evaluated again. The
// result is exactly that of evaluating every point.
class WorstMissTracker
{
public:
    // Only a reference is kept: the points must outlive the tracker and stay unchanged between
    // calls, since cached regions store indices into them.
    explicit WorstMissTracker (const std::vector<FitPoint>& pointsToFit)
        : points (pointsToFit)
    {
    }

    // Worst point of one region; index -1 when the region has no point to score.
    struct Miss
    {
        double error = 0.0;
        int index = -1;
    };

    // The largest |y - spline(x)| over points not within 1e-9 of an anchor; the first of equal ones.
    Miss findWorst (const std::vector<SplineAnchorPoint>& anchors)
    {
        const size_t count = anchors.size();
        // With fewer than two anchors the cache is dropped and index -1 is returned, which ends
        // the greedy loop.
        if (count < 2)
        {
            scanned.clear();
            regions.clear();
            return {};
        }

        // Region 0 lies left of the first anchor, region k + 1 is segment k, region count is right
        // of the last anchor. A point on an anchor belongs to the segment on its left.
        std::vector<size_t> firstAbove (count);
        // firstAbove[k] is the first point strictly right of anchor k, so segment k covers points
        // in (x_k, x_k+1]; this relies on the points ascending.
        for (size_t k = 0; k < count; ++k)
            firstAbove[k] = static_cast<size_t> (std::upper_bound (points.begin(), points.end(), anchors[k].x,
                                                                   [] (double v, const FitPoint& p)
                                                                   { return v < p.first; })
                                                 - points.begin());

        // Match each anchor to its predecessor of the last scan (anchors are only ever inserted).
        std::vector<int> previous (count, -1);
        // Both lists ascend and an insertion never moves other anchors, so an exact x match finds
        // the old anchor. Old x {-1, 1} and new x {-1, 0.2, 1} give previous {0, -1, 1}.
        for (size_t k = 0, o = 0; k < count && o < scanned.size();)
        {
            if (scanned[o].x == anchors[k].x)
                previous[k++] = static_cast<int> (o++);
            else if (scanned[o].x < anchors[k].x)
                ++o;
            else
                ++k;
        }

        // Tangents of neighbours change after each insertion; this catches that as well as new
        // anchors.
        auto same = [&] (size_t k)
        {
            const int o = previous[k];
            return o >= 0 && scanned[(size_t) o].y == anchors[k].y
                   && scanned[(size_t) o].tangent == anchors[k].tangent;
        };

        std::vector<Miss> next (count + 1);

        // The left region depends only on the first anchor, so it is reused if that anchor is
        // unchanged and was also first last time. The spline is flat outside the anchors, hence
        // the constant.
        if (same (0) && previous[0] == 0)
            next[0] = regions[0];
        else
            next[0] = scanRange (
                0, firstAbove[0], [&] (double) { return anchors[0].y; }, anchors[0].x, anchors[0].x);

        for (size_t k = 0; k + 1 < count; ++k)
        {
            // Reused only when both ends are unchanged and were neighbours before, meaning nothing
            // was inserted between them; their old region is previous[k] + 1.
            if (same (k) && same (k + 1) && previous[k + 1] == previous[k] + 1)
            {
                next[k + 1] = regions[(size_t) previous[k] + 1];
                continue;
            }
            const auto& a = anchors[k];
            const auto& b = anchors[k + 1];
            next[k + 1] = scanRange (
                firstAbove[k], firstAbove[k + 1], [&] (double x) { return evaluateHermiteSegment (a, b, x); },
                a.x, b.x);
        }

        // regions[scanned.size()] is the old right region, valid only if the last anchor is
        // unchanged and was last before.
        if (same (count - 1) && previous[count - 1] == static_cast<int> (scanned.size()) - 1)
            next[count] = regions[scanned.size()];
        else
            next[count] = scanRange (
                firstAbove[count - 1], points.size(), [&] (double) { return anchors[count - 1].y; },
                anchors[count - 1].x, anchors[count - 1].x);

        scanned = anchors;
        regions = std::move (next);

        Miss worst;
        // Strict > keeps the leftmost of equal errors and ignores zero errors, so an exact fit
        // returns index -1.
        for (const auto& r : regions)
            if (r.index >= 0 && r.error > worst.error)
                worst = r;
        return worst;
    }

private:
    template <typename Spline>
    Miss scanRange (size_t from, size_t to, Spline spline, double leftX, double rightX) const
    {
        Miss miss;
        for (size_t p = from; p < to; ++p)
        {
            const double x = points[p].first;
            if (std::abs (x - leftX) <= kCoincidingX || std::abs (x - rightX) <= kCoincidingX)
                continue;

            const double error = std::abs (points[p].second - spline (x));
            if (miss.index < 0 || error > miss.error)
                miss = { error, static_cast<int> (p) };
        }
        return miss;
    }

    const std::vector<FitPoint>& points;
    // Anchor list as of the last scan, matched against the next one by exact x.
    std::vector<SplineAnchorPoint> scanned;
    // count + 1 region results of the last scan, indexed as in findWorst.
    std::vector<Miss> regions;
};
} // namespace

// Compacts in place and expects points sorted by x. A run is measured from its first x and is not
// chained: x 0, 0.6e-6, 1.2e-6 merges the first two and starts a new run at the third. A lone
// point is copied unchanged.
void mergeNearDuplicatePoints (std::vector<FitPoint>& points)
{
    size_t out = 0;
    for (size_t i = 0; i < points.size();)
    {
        const double runStart = points[i].first;
        double sumX = 0.0, sumY = 0.0;
        size_t j = i;
        while (j < points.size() && std::abs (points[j].first - runStart) <= 1e-6)
        {
            sumX += points[j].first;
            sumY += points[j].second;
            ++j;
        }

        const double n = static_cast<double> (j - i);
        points[out++] = j - i == 1 ? points[i] : FitPoint { sumX / n, sumY / n };
        i = j;
    }
    points.resize (out);
}

std::vector<FitPoint> prepareFitPoints (const double* v, int count, double xMin, double xMax,
                                        const SplineFitConfig& config)
{
    std::vector<FitPoint> points;
    if (v == nullptr || count <= 0)
        return points;

    const int n = count;
    const double width = xMax - xMin;
    // Even spacing with both ends included; a single sample sits at xMin, which avoids dividing by
    // n - 1 = 0.
    auto xAt = [&] (int i) { return n == 1 ? xMin : xMin + width * i / (n - 1); };

    points.reserve ((size_t) (2 * n - 1));
    for (int i = 0; i < n; ++i)
    {
        const double xi = xAt (i);
        points.emplace_back (xi, v[i]);
        if (i == n - 1)
            break;

        const double xm = (xi + xAt (i + 1)) / 2.0;
        // Over a zero-width range every midpoint sits halfway between its two samples.
        const double f = std::abs (width) < 1e-12 ? i + 0.5 : (xm - xMin) / width * (n - 1);
        const int k = std::clamp (static_cast<int> (std::floor (std::clamp (f, -1.0, (double) n))), 0, n - 1);
        const double t = f - k;
        const double ym = catmullRom (v[std::max (k - 1, 0)], v[k], v[std::min (k + 1, n - 1)],
                                      v[std::min (k + 2, n - 1)], t);
        points.emplace_back (xm, ym);
    }

    // Makes the points ascend also when xMax < xMin; stable, so points with equal x keep their
    // order for the merge.
    std::stable_sort (points.begin(), points.end(),
                      [] (const FitPoint& a, const FitPoint& b) { return a.first < b.first; });
    mergeNearDuplicatePoints (points);

    if (config.monotonicInput)
    {
        // One forward pass: a pair averaged down is not compared again with its left neighbour, so
        // 0.5, 0.6, 0.2 becomes 0.5, 0.4, 0.4.
        for (size_t j = 1; j < points.size(); ++j)
        {
            if (points[j - 1].second > points[j].second)
            {
                const double mean = (points[j - 1].second + points[j].second) / 2.0;
                points[j - 1].second = mean;
                points[j].second = mean;
            }
        }
    }

    for (auto& [x, y] : points)
    {
        x = std::clamp (x, -1.0, 1.0);
        y = std::clamp (y, -1.0, 1.0);
    }
    return points;
}

std::vector<SplineAnchorPoint> anchorsAtFeatures (const std::vector<FitPoint>& points,
                                                  const std::vector<int>& featureIndices, int count,
                                                  double xMin, double xMax)
{
    std::vector<SplineAnchorPoint> anchors;
    if (points.empty())
        return anchors;

    for (int k : featureIndices)
    {
        // Sample index k is mapped to x with the spacing of prepareFitPoints, and the nearest fit
        // point supplies the anchor, so seeds sit on points the fit measures.
        const double target = count <= 1 ? xMin : xMin + (xMax - xMin) * k / (count - 1);
        const auto& p = points[nearestPointIndex (points, target)];
        SplineAnchorPoint anchor;
        anchor.x = p.first;
        anchor.y = p.second;
        anchors.push_back (anchor);
    }

    std::stable_sort (anchors.begin(), anchors.end(),
                      [] (const SplineAnchorPoint& a, const SplineAnchorPoint& b) { return a.x < b.x; });

    std::vector<SplineAnchorPoint> kept;
    for (const auto& a : anchors)
        if (kept.empty() || std::abs (a.x - kept.back().x) > kCoincidingX)
            kept.push_back (a);
    return kept;
}

int insertSymmetricAnchor (std::vector<SplineAnchorPoint>& anchors, const std::vector<FitPoint>& points,
                           const FitPoint& chosen, double tolerance)
{
    const auto [xs, ys] = chosen;
    // An occupied slot returns 0, which stops the greedy loop.
    if (anchorNear (anchors, xs))
        return 0;

    const auto [xr, yr] = points[nearestPointIndex (points, -xs)];
    const bool mirrorFree = !anchorNear (anchors, xr);

    // Pairs only when the mirror slot is free and the spline misses the mirror by more than half
    // the tolerance; otherwise the chosen point goes in alone with its own y.
    if (mirrorFree && std::abs (yr - evaluateSpline (anchors, xr)) > tolerance * 0.5)
    {
        // v is the odd part of the two values: 0.6 at x 0.5 and -0.4 at -0.5 give v = 0.5, so the
        // anchors are (0.5, 0.5) and (-0.5, -0.5).
        const double v = (ys - yr) / 2.0;

        // The point nearest the centre is its own mirror: one anchor, at the odd-symmetric value, so
        // that no two anchors ever share an x.
        if (std::abs (xr - xs) <= kCoincidingX)
        {
            insertSorted (anchors, xs, v);
            return 1;
        }

        insertSorted (anchors, xs, v);
        insertSorted (anchors, xr, -v);
        return 2;
    }

    insertSorted (anchors, xs, ys);
    return 1;
}

std::vector<SplineAnchorPoint> greedyFitAnchors (const std::vector<FitPoint>& points,
                                                 const SplineFitConfig& config, const double* samples,
                                                 int count, double xMin, double xMax,
                                                 const std::vector<int>& featureIndices)
{
    std::vector<SplineAnchorPoint> anchors;
    if (points.size() < 2)
        return anchors;

    const bool haveSamples = samples != nullptr && count > 0;

    // Feature indices are sample indices, so they need the samples; otherwise the two outermost
    // fit points seed the fit.
    if (!featureIndices.empty() && haveSamples)
    {
        anchors = anchorsAtFeatures (points, featureIndices, count, xMin, xMax);
    }
    else
    {
        for (const auto& p : { points.front(), points.back() })
        {
            SplineAnchorPoint anchor;
            anchor.x = p.first;
            anchor.y = p.second;
            anchors.push_back (anchor);
        }
    }

    // Counts iterations beyond the seeds; seeds reaching maxAnchors leave 0 and the loop does not
    // run.
    const int budget = std::max (0, config.maxAnchors - static_cast<int> (anchors.size()));

    double yMin = points.front().second, yMax = points.front().second;
    for (const auto& p : points)
    {
        yMin = std::min (yMin, p.second);
        yMax = std::max (yMax, p.second);
    }

    bool symmetric = false;
    if (!config.ignoreSymmetry && haveSamples)
    {
        // The correlation from the raw samples is compared with config.symmetryThreshold.
        const std::vector<double> curve (samples, samples + count);
        symmetric = analyzeOddSymmetry (curve, 0.99, 0.9, 128).correlation >= config.symmetryThreshold;
    }

    WorstMissTracker tracker (points);

    for (int j = 0; j < budget; ++j)
    {
        // Tangents must be current before scanning, since each insertion changes nearby tangents
        // and the tracker rescans regions whose tangents moved.
        computeSplineTangents (anchors, config);
        const auto worst = tracker.findWorst (anchors);
        const double tol = fitTolerance (yMax - yMin, static_cast<int> (anchors.size()), config.maxAnchors);

        if (worst.index < 0 || worst.error <= tol + kToleranceAllowance)
            break;

        const auto& point = points[(size_t) worst.index];

        if (symmetric)
        {
            const int added = insertSymmetricAnchor (anchors, points, point, tol);
            if (added == 0)
                break;
            // A mirrored pair uses up two iterations of the budget.
            if (added == 2)
                ++j;
        }
        else
        {
            // Inserting at an occupied x would put two anchors at one position, so the loop stops
            // instead.
            if (anchorNear (anchors, point.first))
                break;
            insertSorted (anchors, point.first, point.second);
        }
    }

    // Gives the last inserted anchor, and so the returned list, final tangents.
    computeSplineTangents (anchors, config);
    return anchors;
}

SplineFitResult fitSplineGreedy (const double* samples, int count, double xMin, double xMax,
                                 const SplineFitConfig& config)
{
    SplineFitResult result;
    // A null pointer or negative count becomes zero samples, which yields the "No samples to fit"
    // result.
    if (samples == nullptr || count < 0)
        count = 0;

    std::vector<int> features;
    if (config.detectFeatures && count > 0)
    {
        auto featureConfig = config;
        // Features may take at most 70 % of the anchor budget, truncated: 128 anchors give 89.
        // maxFeatures 0 also selects this cap.
        const int cap = static_cast<int> (config.maxAnchors * 0.7);
        if (featureConfig.maxFeatures == 0 || featureConfig.maxFeatures > cap)
            featureConfig.maxFeatures = cap;
        features = detectCurveFeatures (samples, count, xMin, xMax, featureConfig).selected;
    }

    const auto points = prepareFitPoints (samples, count, xMin, xMax, config);
    if (points.empty())
    {
        result.message = "No samples to fit";
        return result;
    }
    if (points.size() == 1)
    {
        result.message = "Need at least 2 samples";
        return result;
    }

    auto anchors = greedyFitAnchors (points, config, samples, count, xMin, xMax, features);
    if (anchors.empty())
    {
        result.message = "Greedy fit failed to produce anchors";
        return result;
    }

    // Errors are measured over the prepared fit points, midpoints included, with the spline held
    // flat outside the anchors.
    double maxError = 0.0, sumError = 0.0;
    for (const auto& [x, y] : points)
    {
        const double error = std::abs (y - evaluateSpline (anchors, x));
        maxError = std::max (maxError, error);
        sumError += error;
    }

    result.success = true;
    result.anchorCount = static_cast<int> (anchors.size());
    result.anchors = std::move (anchors);
    result.maxError = maxError;
    result.meanError = sumError / static_cast<double> (points.size());
    result.message =
        "Fitted " + juce::String (result.anchorCount) + " anchors, max error: " + juce::String (maxError, 4);
    return result;
}
} // namespace dsp_core
