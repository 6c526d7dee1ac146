/*
 * Tests for the greedy spline fitter and its helpers: the top-level fitSplineGreedy, point
 * preparation with midpoints and optional monotonic flattening, near-duplicate merging, feature
 * seeding, odd-symmetry analysis and anti-correlation. toleranceAt recomputes the acceptance
 * threshold the fits are checked against. plainGreedyFit is a slow reference loop that evaluates
 * every point each round; greedyFitAnchors must choose exactly the same anchors from the same seed
 * anchors. Samples come from closed-form curves on the table grid, so each result follows from the
 * shown formula.
 */
#include "dsp/CurveFeatureDetection.h"
#include "dsp/CurveTable.h"
#include "dsp/OddSymmetry.h"
#include "dsp/SplineEvaluation.h"
#include "dsp/SplineFitting.h"
#include "dsp/SplineTangents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

using namespace dsp_core;

namespace
{
// Evaluates f at the n grid positions that curveIndexToX gives for a table of n entries.
std::vector<double> sampleCurve (const std::function<double (double)>& f, int n = kCurveTableSize)
{
    std::vector<double> v ((size_t) n);
    for (int i = 0; i < n; ++i)
        v[(size_t) i] = f (curveIndexToX (i, n));
    return v;
}

// Fits over the domain [-1, 1] with the given or a default config.
SplineFitResult fit (const std::vector<double>& samples, const SplineFitConfig& config = {})
{
    return fitSplineGreedy (samples.data(), (int) samples.size(), -1.0, 1.0, config);
}

// 1% of the y range, growing linearly to 9% as the anchor count reaches maxAnchors and capped
// there; for a range of 2 with 10 of 128 anchors this is 0.02 * (1 + 8 * 0.078125) = 0.0325, and
// at or past the budget 0.02 * 9 = 0.18.
double toleranceAt (double yRange, int anchors, int maxAnchors)
{
    return yRange * 0.01 * (1.0 + 8.0 * std::min ((double) anchors / maxAnchors, 1.0));
}

// Uses !(a > b), so equal x values and NaN both count as a failure.
bool strictlyIncreasing (const std::vector<SplineAnchorPoint>& anchors)
{
    for (size_t i = 1; i < anchors.size(); ++i)
        if (!(anchors[i].x > anchors[i - 1].x))
            return false;
    return true;
}
} // namespace

TEST (SplineFit, SimpleCurves)
{
    struct Case
    {
        const char* name;
        std::function<double (double)> f;
        std::vector<std::pair<double, double>> expectedAnchors;
        double maxError;
    };
    const Case cases[] = {
        { "straight line",
          [] (double x) { return x; },
          { { -1, -1 }, { 1, 1 } },
          1e-5 }, // end midpoints see a clamped neighbour
        { "constant 0", [] (double) { return 0.0; }, { { -1, 0 }, { 1, 0 } }, 0.0 },
        // The tolerance is exactly 0 here; rounding must not make the fit spend the whole budget.
        { "constant 0.7", [] (double) { return 0.7; }, { { -1, 0.7 }, { 1, 0.7 } }, 1e-15 },
        { "constant -0.35", [] (double) { return -0.35; }, { { -1, -0.35 }, { 1, -0.35 } }, 1e-15 },
    };

    for (const auto& c : cases)
    {
        const auto r = fit (sampleCurve (c.f));
        ASSERT_TRUE (r.success) << c.name;
        ASSERT_EQ (r.anchorCount, (int) c.expectedAnchors.size()) << c.name;
        ASSERT_EQ (r.anchors.size(), c.expectedAnchors.size()) << c.name;
        for (size_t i = 0; i < r.anchors.size(); ++i)
        {
            EXPECT_NEAR (r.anchors[i].x, c.expectedAnchors[i].first, 1e-12) << c.name;
            EXPECT_NEAR (r.anchors[i].y, c.expectedAnchors[i].second, 1e-12) << c.name;
        }
        EXPECT_LE (r.maxError, c.maxError) << c.name;
        // The same message in every case, because each fit keeps two anchors and its error prints
        // as zero to four decimals.
        EXPECT_EQ (r.message, "Fitted 2 anchors, max error: 0.0000") << c.name;
    }
}

TEST (SplineFit, TooFewSamplesFail)
{
    const double one = 0.5;
    // The same one-value buffer serves both counts; only the count decides the message.
    const std::pair<int, const char*> cases[] = { { 0, "No samples to fit" },
                                                  { 1, "Need at least 2 samples" } };
    for (auto [count, message] : cases)
    {
        const auto r = fitSplineGreedy (&one, count, -1.0, 1.0, {});
        EXPECT_FALSE (r.success) << count;
        EXPECT_TRUE (r.anchors.empty()) << count;
        EXPECT_EQ (r.anchorCount, 0) << count;
        EXPECT_EQ (r.message, message) << count;
    }
    // A null buffer reports no samples even with a positive count.
    EXPECT_EQ (fitSplineGreedy (nullptr, 100, -1.0, 1.0, {}).message, "No samples to fit");
}

TEST (SplineFit, OddCubicIsFittedInMirroredPairs)
{
    // x cubed is odd, so every anchor the fit adds comes with its mirror.
    const auto r = fit (sampleCurve ([] (double x) { return x * x * x; }));
    ASSERT_TRUE (r.success);
    EXPECT_GT (r.anchorCount, 2);
    EXPECT_TRUE (strictlyIncreasing (r.anchors));

    for (const auto& a : r.anchors)
    {
        // x is matched within 1e-9; an anchor at x = 0 is its own mirror, so its y must be within
        // 1e-12 of 0.
        const auto mirror =
            std::find_if (r.anchors.begin(), r.anchors.end(),
                          [&] (const SplineAnchorPoint& b) { return std::abs (b.x + a.x) < 1e-9; });
        ASSERT_NE (mirror, r.anchors.end()) << "no mirror for x " << a.x;
        EXPECT_NEAR (mirror->y, -a.y, 1e-12) << a.x;
    }
    // x cubed spans -1 to 1, so the y range is 2.
    EXPECT_LE (r.maxError, toleranceAt (2.0, r.anchorCount, 128) + 1e-12);
}

TEST (SplineFit, StaysWithinTheToleranceWithIncreasingAnchors)
{
    std::mt19937 rng (99);
    std::uniform_real_distribution<double> coefficient (-1.0, 1.0);

    for (int trial = 0; trial < 12; ++trial)
    {
        // Smooth rising curves with ripples (the default fit averages out falling stretches) and
        // random offsets so the centre test does not always see an odd curve.
        const double ripple = 0.05 * coefficient (rng), phase = 3.0 * coefficient (rng);
        const double bend = coefficient (rng), offset = 0.3 * coefficient (rng);
        const auto samples = sampleCurve (
            [=] (double x) {
                return std::tanh (2.0 * x + bend * x * x) * 0.6 + offset
                       + ripple * std::sin (9.0 * x + phase);
            });

        SplineFitConfig config;
        config.tangentMode = trial % 4;
        const auto r = fit (samples, config);
        ASSERT_TRUE (r.success) << trial;
        EXPECT_TRUE (strictlyIncreasing (r.anchors)) << trial;
        // Allows one anchor past maxAnchors.
        EXPECT_LE (r.anchorCount, config.maxAnchors + 1) << trial;

        // The tolerance is based on the prepared points, so the y range is taken from them rather
        // than from the raw samples.
        const auto points = prepareFitPoints (samples.data(), (int) samples.size(), -1.0, 1.0, config);
        double yMin = 1.0, yMax = -1.0;
        for (auto [x, y] : points)
            yMin = std::min (yMin, y), yMax = std::max (yMax, y);
        // Only a fit that stopped before using its whole budget is held to the tolerance.
        if (r.anchorCount < config.maxAnchors)
        {
            EXPECT_LE (r.maxError, toleranceAt (yMax - yMin, r.anchorCount, config.maxAnchors) + 1e-12)
                << trial;
        }
    }
}

namespace
{
// The greedy loop written the plain way: every point evaluated with evaluateSpline in every round.
std::vector<SplineAnchorPoint> plainGreedyFit (const std::vector<FitPoint>& points,
                                               const SplineFitConfig& config,
                                               std::vector<SplineAnchorPoint> anchors, bool symmetric)
{
    // Needs at least one point; the y range comes from the prepared points, as in the fit.
    double yMin = points[0].second, yMax = points[0].second;
    for (auto [x, y] : points)
        yMin = std::min (yMin, y), yMax = std::max (yMax, y);

    // The seed anchors already count against maxAnchors; the budget never goes below zero.
    const int budget = std::max (0, config.maxAnchors - (int) anchors.size());
    // A point within 1e-9 of an existing anchor is skipped, so no x is ever chosen twice.
    auto taken = [&] (double x)
    {
        return std::any_of (anchors.begin(), anchors.end(),
                            [x] (auto& a) { return std::abs (a.x - x) <= 1e-9; });
    };

    for (int j = 0; j < budget; ++j)
    {
        computeSplineTangents (anchors, config);
        double worst = 0.0;
        int worstIndex = -1;
        // With fewer than two anchors no point is scanned, worstIndex stays -1 and the loop ends.
        for (size_t p = 0; p < points.size() && anchors.size() >= 2; ++p)
        {
            if (taken (points[p].first))
                continue;
            const double e = std::abs (points[p].second - evaluateSpline (anchors, points[p].first));
            if (e > worst)
                worst = e, worstIndex = (int) p;
        }
        // The tolerance grows with the current anchor count, so later rounds accept larger errors.
        const double tol = toleranceAt (yMax - yMin, (int) anchors.size(), config.maxAnchors);
        // The 1e-12 slack keeps rounding on an exact tolerance from forcing another insertion.
        if (worstIndex < 0 || worst <= tol + 1e-12)
            break;
        if (symmetric)
        {
            // Returns the number of anchors inserted; 0 ends the loop, and a pair uses one extra
            // round of budget.
            const int added = insertSymmetricAnchor (anchors, points, points[(size_t) worstIndex], tol);
            if (added == 0)
                break;
            j += added == 2 ? 1 : 0;
            continue;
        }
        SplineAnchorPoint a;
        a.x = points[(size_t) worstIndex].first;
        a.y = points[(size_t) worstIndex].second;
        // upper_bound keeps the list sorted by x and places the new anchor after any with equal x.
        anchors.insert (std::upper_bound (anchors.begin(), anchors.end(), a.x,
                                          [] (double v, auto& b) { return v < b.x; }),
                        a);
    }
    // Tangents are recomputed once more so the returned anchors reflect the last insertion.
    computeSplineTangents (anchors, config);
    return anchors;
}
} // namespace

TEST (SplineFit, GreedyLoopMatchesPlainEvaluationOfEveryPoint)
{
    // The fit re-evaluates only the segments an insertion changed; it must choose exactly what a
    // full evaluation chooses, in every tangent mode and with mirrored pairs.
    const int n = 1001;
    // Curve 0 is off-centre, curve 1 is odd and curve 2 is too noisy to meet the tolerance in
    // forty anchors.
    const std::function<double (double)> curves[] = {
        [] (double x)
        { return std::tanh (3.0 * x) * 0.8 + 0.15 + 0.02 * std::sin (23.0 * x); }, // centre off 0
        [] (double x) { return std::sin (2.0 * x) * 0.8; },                        // odd: mirrored pairs
        // Noisy: spends the whole budget.
        [] (double x) { return 0.7 * x + 0.2 + 0.2 * std::sin (1e4 * x * x); },
    };

    for (int c = 0; c < 3; ++c)
    {
        const auto samples = sampleCurve (curves[c], n);
        for (int mode = 0; mode < 4; ++mode)
        {
            SplineFitConfig config;
            config.tangentMode = mode;
            config.maxAnchors = 40;
            const auto points = prepareFitPoints (samples.data(), n, -1.0, 1.0, config);
            const bool symmetric = c == 1;
            // Confirms that only curve 1 passes the odd-symmetry threshold, so the symmetric flag
            // given to the reference agrees with that analysis.
            ASSERT_EQ (analyzeOddSymmetry (samples, 0.99, 0.9, 128).correlation >= 0.9, symmetric);

            // Both loops start from the features at the first and last sample.
            const auto fast = greedyFitAnchors (points, config, samples.data(), n, -1.0, 1.0, { 0, n - 1 });
            const auto plain = plainGreedyFit (
                points, config, anchorsAtFeatures (points, { 0, n - 1 }, n, -1.0, 1.0), symmetric);
            ASSERT_EQ (fast.size(), plain.size()) << "curve " << c << " mode " << mode;
            if (c == 2)
            {
                EXPECT_EQ ((int) fast.size(), config.maxAnchors);
            }
            for (size_t i = 0; i < fast.size(); ++i)
            {
                // Exact equality: the incremental search must pick the same points in the same
                // order as the full scan.
                EXPECT_EQ (fast[i].x, plain[i].x) << "curve " << c << " mode " << mode << " anchor " << i;
                EXPECT_EQ (fast[i].y, plain[i].y) << "curve " << c << " mode " << mode << " anchor " << i;
            }
        }
    }
}

TEST (SplineFit, MonotonicInputAveragesInvertedNeighboursInOnePass)
{
    const std::vector<double> falling { 0.5, 0.4, 0.1 };
    SplineFitConfig config;
    config.monotonicInput = false;
    // Three falling samples become five points: the samples plus one midpoint between each
    // neighbouring pair.
    const auto raw = prepareFitPoints (falling.data(), 3, -1.0, 1.0, config);
    config.monotonicInput = true;
    const auto flattened = prepareFitPoints (falling.data(), 3, -1.0, 1.0, config);

    ASSERT_EQ (raw.size(), 5u); // samples plus midpoints
    ASSERT_EQ (flattened.size(), 5u);

    // Replay the one left-to-right pass on the raw values.
    std::vector<double> y;
    for (auto [x, v] : raw)
        y.push_back (v);
    // Each inverted pair is replaced by its mean in one left-to-right pass; a later pair sees
    // values already averaged by the pair before it.
    for (size_t j = 1; j < y.size(); ++j)
        if (y[j - 1] > y[j])
            y[j - 1] = y[j] = (y[j - 1] + y[j]) / 2.0;

    for (size_t i = 0; i < y.size(); ++i)
    {
        EXPECT_EQ (flattened[i].first, raw[i].first);
        EXPECT_DOUBLE_EQ (flattened[i].second, y[i]) << i;
    }
    // The first midpoint equals catmullRom over the first sample twice, then the next two samples,
    // at 0.5.
    EXPECT_DOUBLE_EQ (raw[1].second, catmullRom (0.5, 0.5, 0.4, 0.1, 0.5));
}

TEST (SplineFit, NearDuplicatePointsMergeIntoTheirMean)
{
    // The test expects the first three points to merge into mean x (0 + 5e-7 + 1e-6) / 3 = 5e-7
    // and mean y (1 + 0 + 0.5) / 3 = 0.5, while 2.5e-6 stays separate.
    std::vector<FitPoint> points {
        { 0.0, 1.0 }, { 5e-7, 0.0 }, { 1e-6, 0.5 }, { 2.5e-6, 0.2 }, { 1.0, 1.0 }
    };
    mergeNearDuplicatePoints (points);
    ASSERT_EQ (points.size(), 3u);
    EXPECT_DOUBLE_EQ (points[0].first, 5e-7);
    EXPECT_DOUBLE_EQ (points[0].second, 0.5);
    EXPECT_EQ (points[1], FitPoint (2.5e-6, 0.2));
    EXPECT_EQ (points[2], FitPoint (1.0, 1.0));
}

TEST (SplineFit, FeaturesSeedTheEndsAndTheClearestExtrema)
{
    const int n = 1001;
    const auto wave = sampleCurve ([] (double x) { return std::sin (3.0 * M_PI * x) * (0.5 + 0.4 * x); }, n);
    SplineFitConfig config;
    const auto features = detectCurveFeatures (wave.data(), n, -1.0, 1.0, config);

    // sin(3 pi x) turns at x = (2k + 1) / 6 for six k in [-1, 1]; the sample grid puts each turn
    // within a step of it.
    ASSERT_EQ (features.extrema.size(), 6u);
    // Eight selected features are the six turns plus the first and last sample.
    ASSERT_EQ (features.selected.size(), 8u);
    EXPECT_EQ (features.selected.front(), 0);
    EXPECT_EQ (features.selected.back(), n - 1);

    // With a budget of four only the two tallest turns (right side, amplitude grows with x) remain.
    config.maxFeatures = 4;
    const auto few = detectCurveFeatures (wave.data(), n, -1.0, 1.0, config);
    // The two ends take two of the four places, leaving two turns.
    ASSERT_EQ (few.selected.size(), 4u);
    EXPECT_GT (few.selected[1], n / 2);
    EXPECT_GT (few.selected[2], n / 2);

    config.checkProminence = true;
    // Prominence is compared against a level above the whole range of the wave, so no candidate
    // passes.
    config.featureProminence = 2.0; // more than the whole range: nothing qualifies
    EXPECT_TRUE (findExtremumCandidates (wave.data(), n, -1.0, 1.0, config).empty());
}

TEST (OddSymmetry, AnalysesTheTwoHalves)
{
    const auto odd = sampleCurve ([] (double x) { return std::tanh (2.0 * x); });
    const auto lifted = sampleCurve ([] (double x) { return x + 0.2; });
    const auto even = sampleCurve ([] (double x) { return x * x - 0.05; });

    // The strong case expects verdict 0 and the others verdict 2.
    const auto strong = analyzeOddSymmetry (odd, 0.99, 0.9, 128);
    EXPECT_GT (strong.correlation, 0.99);
    EXPECT_EQ (strong.verdict, 0);

    const auto offCentre = analyzeOddSymmetry (lifted, 0.99, 0.9, 128);
    // A curve lifted off the centre gets correlation 0.
    EXPECT_EQ (offCentre.correlation, 0.0);
    EXPECT_EQ (offCentre.verdict, 2);

    EXPECT_EQ (analyzeOddSymmetry (even, 0.99, 0.9, 128).verdict, 2);
    EXPECT_EQ (analyzeOddSymmetry ({ 0.0, 0.0 }, 0.99, 0.9, 128).verdict, 2);
}

TEST (OddSymmetry, AntiCorrelation)
{
    const std::vector<double> a { 0.1, 0.4, -0.3, 0.8 };
    std::vector<double> negated;
    for (double v : a)
        negated.push_back (-v);

    // Worked cases: an exact negation gives 1; a positive correlation is clamped to 0; unequal
    // sizes and empty inputs give 0; two flat halves give 1 only when both sit near zero.
    EXPECT_DOUBLE_EQ (antiCorrelation (a, negated), 1.0);
    EXPECT_EQ (antiCorrelation (a, a), 0.0); // positively correlated clamps to 0
    EXPECT_EQ (antiCorrelation (a, { 1.0 }), 0.0);
    EXPECT_EQ (antiCorrelation ({}, {}), 0.0);
    EXPECT_EQ (antiCorrelation ({ 0.0, 0.0 }, { 1e-7, 1e-7 }), 1.0); // flat at zero
    EXPECT_EQ (antiCorrelation ({ 0.3, 0.3 }, { -0.3, -0.3 }), 0.0); // flat elsewhere
}
