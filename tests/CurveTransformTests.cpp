/*
 * Checks the in-place curve transforms (peak normalising, smoothing, blending toward the identity
 * line, horizontal warping and centring a zero crossing), the zero-crossing search, and the seeded
 * gradient and fractal noise. Most transform cases run through one table: each TransformCase
 * copies its input, applies its transform and compares every sample within its tolerance, with
 * SCOPED_TRACE naming the failing case. Curves are plain vectors whose index i stands for x = 2i /
 * (n - 1) - 1.
 */
#include "dsp/CurveTable.h"
#include "dsp/CurveTransforms.h"
#include "dsp/GradientNoise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace dsp_core;

namespace
{
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// n must be at least 2 for the spacing 2 / (n - 1) to be defined.
std::vector<double> identityCurve (int n = kCurveTableSize)
{
    std::vector<double> curve ((size_t) n);
    for (int i = 0; i < n; ++i)
        curve[(size_t) i] = 2.0 * i / (n - 1) - 1.0;
    return curve;
}

// Sizes are checked first so the loop never indexes past the shorter vector; ASSERT_NEAR stops at
// the first sample out of tolerance and names its index.
void expectCurvesNear (const std::vector<double>& actual, const std::vector<double>& expected,
                       double tolerance)
{
    ASSERT_EQ (actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        ASSERT_NEAR (actual[i], expected[i], tolerance) << "sample " << i;
}
} // namespace

struct TransformCase
{
    std::string name;
    std::vector<double> input;
    std::function<void (std::vector<double>&)> transform;
    std::vector<double> expected;
    double tolerance = 1e-12;
};

TEST (CurveTransforms, TableOfTransforms)
{
    const auto line = identityCurve();
    // Smoothing {0, 0, 1, 0, 0} with radius 10 averages over the whole curve, 1 / 5 = 0.2
    // everywhere. With radius 1, {0, 0.5, ...} extends its left end to -0.1 rather than continuing
    // the 0.5 step, so sample 0 is (-0.1 + 0 + 0.5) / 3 and sample 1 is (0 + 0.5 + 0.5) / 3.
    // Linearizing {0, 0, 0} averages it with the line to {-0.5, 0, 0.5} and normalises that to
    // {-1, 0, 1}.
    const std::vector<TransformCase> cases {
        { "normalize scales to peak 1", { 0.5, -0.25 }, normalizeToPeak, { 1.0, -0.5 } },
        { "normalize leaves silence", { 0.0, 0.0, 0.0 }, normalizeToPeak, { 0.0, 0.0, 0.0 } },
        { "normalize leaves a peak below 1e-10", { 5e-11, -2e-11 }, normalizeToPeak, { 5e-11, -2e-11 } },
        { "normalize of nothing", {}, normalizeToPeak, {} },
        { "smooth keeps a straight line", line, [] (auto& c) { smoothCurve (c, 300); }, line, 1e-12 },
        { "smooth limits the radius to the curve",
          { 0, 0, 1, 0, 0 },
          [] (auto& c) { smoothCurve (c, 10); },
          { 0.2, 0.2, 0.2, 0.2, 0.2 } },
        { "smooth extrapolates the ends with a limited slope",
          { 0, 0.5, 0.5, 0.5, 0.5 },
          [] (auto& c) { smoothCurve (c, 1); },
          { (-0.1 + 0.0 + 0.5) / 3, 1.0 / 3, 0.5, 0.5, 0.5 } },
        { "smooth clamps its result",
          { 2, 2, 2, -3 },
          [] (auto& c) { smoothCurve (c, 0); },
          { 1, 1, 1, -1 } },
        { "smooth with a negative radius only clamps",
          { 0.5, 1.5 },
          [] (auto& c) { smoothCurve (c, -4); },
          { 0.5, 1.0 } },
        { "smooth leaves a single sample", { 3.0 }, [] (auto& c) { smoothCurve (c, 5); }, { 3.0 } },
        { "linearize averages with the identity and normalises",
          { 0.0, 0.0, 0.0 },
          blendTowardIdentity,
          { -1.0, 0.0, 1.0 } },
        { "linearize of the identity is the identity", line, blendTowardIdentity, line },
        { "warp with from = to does nothing",
          { 0.1, 0.5, -0.3 },
          [] (auto& c) { warpCurveHorizontally (c, 0.2, 0.2); },
          { 0.1, 0.5, -0.3 } },
        { "warp beyond 0.95 on one side does nothing",
          { 0.1, 0.5, -0.3 },
          [] (auto& c) { warpCurveHorizontally (c, 0.97, 0.99); },
          { 0.1, 0.5, -0.3 } },
        { "warp with NaN does nothing",
          { 0.1, 0.5, -0.3 },
          [] (auto& c) { warpCurveHorizontally (c, kNaN, 0.2); },
          { 0.1, 0.5, -0.3 } },
        { "warp of the middle of three samples",
          { 0.0, 1.0, 0.0 },
          [] (auto& c) { warpCurveHorizontally (c, 0.0, 0.5); },
          { 0.0, 2.0 / 3.0, 0.0 } },
        { "centre: no crossing only zeroes the centre",
          { 0.5, 0.6, 0.7, 0.8 },
          [] (auto& c) { centerNearestZeroCrossing (c, 4); },
          { 0.5, 0.6, 0.0, 0.8 } },
        { "centre rotates the nearest crossing onto the centre",
          { 1, -1, 2, 3, 4, 5 },
          [] (auto& c) { centerNearestZeroCrossing (c, 6); },
          { 4, 5, 1, 0, 2, 3 } },
        { "centre: on a tie the left crossing wins",
          { 1, -1, 2, 3, -4 },
          [] (auto& c) { centerNearestZeroCrossing (c, 5); },
          { -4, 1, 0, 2, 3 } },
        { "centre: a crossing right of the centre rotates left",
          { 1, 2, 3, 4, 5, -6, 7 },
          [] (auto& c) { centerNearestZeroCrossing (c, 7); },
          { 2, 3, 4, 0, -6, 7, 1 } },
        { "centre does nothing when n is not the size",
          { 1, -1, 2 },
          [] (auto& c) { centerNearestZeroCrossing (c, 4); },
          { 1, -1, 2 } },
        { "centre of nothing", {}, [] (auto& c) { centerNearestZeroCrossing (c, 0); }, {} },
    };

    // Warping three samples from 0 to 0.5 stretches [-1, 0] onto [-1, 0.5], so the output at x = 0
    // reads the input at -1 + 1 / 1.5 = -1/3, two thirds of the way from 0 to 1, giving 2/3.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Copies the input, since the cases are const and every transform changes the curve in
        // place.
        auto curve = c.input;
        // Centring {1, -1, 2, 3, 4, 5} rotates right by 2 to move the crossing at index 1 onto the
        // centre, index 3, then zeroes that sample. With {1, -1, 2, 3, -4}, the crossings at 1 and
        // 3 are both one away from centre 2, and the left one is taken.
        c.transform (curve);
        expectCurvesNear (curve, c.expected, c.tolerance);
    }
}

TEST (CurveTransforms, WarpMovesOnePointAndKeepsTheEnds)
{
    const auto line = identityCurve();
    auto warped = line;
    warpCurveHorizontally (warped, 0.0, 0.05);

    EXPECT_EQ (warped.front(), line.front());
    EXPECT_EQ (warped.back(), line.back());

    // The sample at x = 0.05 now shows what was at x = 0, and both sides stay monotonic.
    const int at005 = (int) std::lround ((0.05 + 1.0) * 0.5 * (kCurveTableSize - 1));
    // at005 is the index whose x is nearest 0.05; the tolerance of one sample spacing allows for
    // the rounding of that index.
    EXPECT_NEAR (warped[(size_t) at005], 0.0, 2.0 / (kCurveTableSize - 1));
    for (size_t i = 1; i < warped.size(); ++i)
        ASSERT_GE (warped[i], warped[i - 1]) << i;

    // Warping back restores the curve up to the interpolation error at the kink.
    warpCurveHorizontally (warped, 0.05, 0.0);
    expectCurvesNear (warped, line, 1e-5);
}

TEST (CurveTransforms, TransformsKeepTheCurvesStorage)
{
    auto curve = identityCurve();
    // Each transform must work in the vector's own buffer; a reallocation would change data().
    const double* storage = curve.data();
    smoothCurve (curve, 100);
    warpCurveHorizontally (curve, 0.0, -0.05);
    blendTowardIdentity (curve);
    centerNearestZeroCrossing (curve, kCurveTableSize);
    EXPECT_EQ (curve.data(), storage);
}

TEST (CurveTransforms, FindZeroCrossingCases)
{
    struct Case
    {
        std::string name;
        std::vector<double> curve;
        int index;
        int n;
        bool found;
        double x;
    };

    // x is the crossing's position in samples, scaled to -1..1 by n. In the first case 0.5 falls
    // to -1.5 and crosses a quarter of the way, so with n = 5, x = 0.25 * 2 / 4 - 1 = -0.875. In
    // the negative-to-positive case, -1 to 3 crosses at 1.25 samples, giving x = 1.25 * 2 / 2 - 1
    // = 0.25. The last case's n claims 100 samples, yet index 1 has no neighbour in the two-sample
    // curve, so nothing is found.
    const std::vector<Case> cases {
        { "a quarter of the way", { 0.5, -1.5 }, 0, 5, true, (0.25) * 2.0 / 4.0 - 1.0 },
        { "sample itself is zero", { 1, 0.0, 2 }, 1, 3, true, 0.0 },
        { "next sample is zero", { 1, 2, 0.0 }, 1, 3, true, 1.0 },
        { "negative to positive", { 1, -1, 3 }, 1, 3, true, 0.25 },
        { "same signs", { 1, 2, 3 }, 0, 3, false, 0.0 },
        { "last index has no neighbour", { 1, -1, 3 }, 2, 3, false, 0.0 },
        { "negative index", { 1, -1, 3 }, -1, 3, false, 0.0 },
        { "n larger than the curve does not read past it", { 1, 2 }, 1, 100, false, 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto result = findZeroCrossing (c.curve, c.index, c.n);
        EXPECT_EQ (result.found, c.found);
        if (c.found)
        {
            EXPECT_NEAR (result.x, c.x, 1e-15);
        }
    }
}

TEST (GradientNoiseTests, ValuesAndOctaves)
{
    for (std::uint32_t seed : { 0u, 1u, 12345u, 0xffffffffu })
    {
        // Any whole-number x gives exactly 0 for every seed.
        EXPECT_EQ (gradientNoise (3.0, seed), 0.0);
        EXPECT_EQ (gradientNoise (-7.0, seed), 0.0);
    }

    // Seed 0 at x = 0.5: cell 0 has gradient -1 (hash of 0 is 0), cell 1 the hash 0x514e28b7.
    const double g1 = 1364076727.0 / 4294967295.0 * 2.0 - 1.0;
    EXPECT_NEAR (gradientNoise (0.5, 0), -0.25 - 0.25 * g1, 1e-15);

    // Deterministic, seed-dependent, bounded, continuous across cell borders.
    double maxStep = 0.0;
    // Walks x from -20 to 20 in steps of 0.01 with seed 7. Each value must be repeatable, within
    // [-1, 1] and close to its predecessor, and seed 8 must differ somewhere.
    double previous = gradientNoise (-20.0, 7);
    bool seedsDiffer = false;
    for (int i = 1; i <= 4000; ++i)
    {
        const double x = -20.0 + i * 0.01;
        const double v = gradientNoise (x, 7);
        ASSERT_EQ (v, gradientNoise (x, 7));
        ASSERT_LE (std::abs (v), 1.0);
        maxStep = std::max (maxStep, std::abs (v - previous));
        previous = v;
        seedsDiffer = seedsDiffer || v != gradientNoise (x, 8);
    }
    EXPECT_LT (maxStep, 0.05);
    EXPECT_TRUE (seedsDiffer);
    EXPECT_EQ (gradientNoise (kNaN, 1), 0.0);
    EXPECT_TRUE (std::isfinite (gradientNoise (-3.0e9, 1)));

    const double x = 0.37;
    // Each octave doubles the frequency, halves the weight and adds 1 to the seed. The sum is
    // divided by the total weight, 1 + 0.5 + 0.25 + 0.125 = 1.875.
    const double expected = (gradientNoise (x, 5) + 0.5 * gradientNoise (2 * x, 6)
                             + 0.25 * gradientNoise (4 * x, 7) + 0.125 * gradientNoise (8 * x, 8))
                            / 1.875;
    EXPECT_NEAR (fractalNoise (x, 5, 4, 0.5), expected, 1e-15);
    EXPECT_EQ (fractalNoise (x, 5, 1, 0.5), gradientNoise (x, 5));
    EXPECT_EQ (fractalNoise (x, 5, 0, 0.5), 0.0);
    // Seed -1 becomes 0xffffffff as an unsigned seed, and the next octave's seed wraps round to 0.
    EXPECT_EQ (fractalNoise (x, -1, 2, 0.5),
               (gradientNoise (x, 0xffffffffu) + 0.5 * gradientNoise (2 * x, 0u)) / 1.5);
}
