/*
 * Unit tests for the spline core: tangents in each mode, segment lookup, Hermite and whole-spline
 * evaluation, table sampling, grid snapping and constrained anchor moves. Small helpers build
 * anchor lists and configs. Most tests are table-driven, looping over a local Case struct and
 * tagging each failure with the case name. Each evaluation or sampling test first runs
 * computeSplineTangents, because the evaluators read the tangent stored on each anchor rather than
 * deriving one. The random-table test uses a fixed seed, so any failing trial repeats on every
 * run.
 */
#include "dsp/CurveTable.h"
#include "dsp/SplineAnchorMoves.h"
#include "dsp/SplineEvaluation.h"
#include "dsp/SplineTangents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace dsp_core;

namespace
{
// Sets only x and y on each anchor and leaves every other field at its default, so a test must
// compute tangents before it evaluates these anchors.
std::vector<SplineAnchorPoint> anchorsAt (std::initializer_list<std::pair<double, double>> points)
{
    std::vector<SplineAnchorPoint> anchors;
    for (auto [x, y] : points)
    {
        SplineAnchorPoint a;
        a.x = x;
        a.y = y;
        anchors.push_back (a);
    }
    return anchors;
}

// Returns a default config with only the tangent mode changed, so each test varies one setting.
SplineFitConfig withMode (int mode)
{
    SplineFitConfig config;
    config.tangentMode = mode;
    return config;
}

// Mode numbers as tangentMode takes them; the last fixture case shows that an unlisted value such
// as 7 gives the same tangents as 0.
constexpr int kPchip = 0, kFritschCarlson = 1, kAkima = 2, kCatmullRom = 3;
} // namespace

TEST (SplineTangents, EachModeOnSmallFixtures)
{
    const auto line = anchorsAt ({ { -1, -1 }, { 1, 1 } });
    const auto peak = anchorsAt ({ { -1, 0 }, { 0, 1 }, { 1, 0 } });
    // The first secant is (1 - -1) / (-0.9 - -1) = 2 / 0.1 = 20; the expected first tangents of 8
    // show where the default config limits it.
    const auto steep = anchorsAt ({ { -1, -1 }, { -0.9, 1 }, { 1, 1 } }); // end secant 20, clamped

    struct Case
    {
        const char* name;
        std::vector<SplineAnchorPoint> anchors;
        int mode;
        std::vector<double> expected;
    };
    const Case cases[] = {
        // Long-segment damping scales both ends of the one 2-wide segment by 0.3 / 2.
        { "line pchip", line, kPchip, { 0.15, 0.15 } },
        { "line fritsch-carlson", line, kFritschCarlson, { 1, 1 } },
        // The right extra slopes are built from a left extra slope: 2 and 0, kept for old presets.
        { "line akima", line, kAkima, { 2, 0 } },
        { "line catmull-rom", line, kCatmullRom, { 1, 1 } },
        { "peak pchip", peak, kPchip, { 0.3, 0, -0.3 } },
        { "peak fritsch-carlson", peak, kFritschCarlson, { 1, 0, -1 } },
        { "peak akima", peak, kAkima, { 3, 0, -3 } },
        { "peak catmull-rom", peak, kCatmullRom, { 1, 0, -1 } },
        { "steep pchip", steep, kPchip, { 8, 0, 0 } },
        { "steep fritsch-carlson", steep, kFritschCarlson, { 8, 0, 0 } },
        { "steep akima", steep, kAkima, { 8, 8, -8 } },
        { "steep catmull-rom", steep, kCatmullRom, { 8, 1, 0 } },
        { "unknown mode falls back to pchip", line, 7, { 0.15, 0.15 } },
    };

    for (const auto& c : cases)
    {
        // Copied so each case starts from its own fixture; the custom tangent of 5.5 matches no
        // expected value, so any anchor the call skipped would fail.
        auto anchors = c.anchors;
        for (auto& a : anchors)
        {
            a.hasCustomTangent = true; // custom tangents are overwritten as well
            a.tangent = 5.5;
        }
        computeSplineTangents (anchors, withMode (c.mode));

        // Asserted before indexing, so a size mismatch stops the case instead of reading past the
        // expected vector.
        ASSERT_EQ (anchors.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < anchors.size(); ++i)
            EXPECT_NEAR (anchors[i].tangent, c.expected[i], 1e-12) << c.name << " anchor " << i;
    }
}

TEST (SplineTangents, PchipDampsAnOvershootingSegmentAtMostThreeTimes)
{
    // A lower clamp of 2 forces a bulge into a flat segment; each pass scales it by 0.7.
    auto anchors = anchorsAt ({ { 0, 0 }, { 0.2, 0 } });
    SplineFitConfig config = withMode (kPchip);
    config.tangentMin = 2.0;
    computePchipTangents (anchors, config);

    // Three passes give 2 * 0.343 = 0.686, and both ends are scaled alike.
    const double thrice = 2.0 * 0.7 * 0.7 * 0.7;
    EXPECT_NEAR (anchors[0].tangent, thrice, 1e-12);
    EXPECT_NEAR (anchors[1].tangent, thrice, 1e-12);
}

TEST (SplineTangents, SecantsAreZeroAcrossCoincidingAnchors)
{
    const auto anchors = anchorsAt ({ { -1, 0 }, { 0, 0.5 }, { 0, -0.5 }, { 1, 1 } });
    // Worked numbers: 0.5 / 1 = 0.5 for the first pair, 0 for the zero-width middle pair instead
    // of a division by zero, and 1.5 / 1 = 1.5 for the last.
    const auto s = computeSecants (anchors);
    ASSERT_EQ (s.size(), 3u);
    EXPECT_DOUBLE_EQ (s[0], 0.5);
    EXPECT_EQ (s[1], 0.0);
    EXPECT_DOUBLE_EQ (s[2], 1.5);
}

TEST (SplineTangents, FewerThanTwoAnchorsAreLeftAlone)
{
    // Covers all four listed modes; a single anchor has no segment, so its preset tangent must
    // survive unchanged.
    for (int mode = 0; mode < 4; ++mode)
    {
        auto one = anchorsAt ({ { 0.2, 0.3 } });
        one[0].tangent = 4.0;
        computeSplineTangents (one, withMode (mode));
        EXPECT_EQ (one[0].tangent, 4.0) << mode;
    }
}

TEST (SplineEvaluation, FindsTheSegmentWhoseRightEndIsAtOrAboveX)
{
    const auto anchors = anchorsAt ({ { -1, 0 }, { 0, 0 }, { 1, 0 } });
    // Worked cases: x at or left of the first anchor gives -1; x in (-1, 0] gives 0, whose right
    // end is at 0; just above 0 gives 1; x past the last anchor gives 2, the last anchor's index.
    const std::pair<double, int> cases[] = { { -2, -1 },  { -1, -1 }, { -0.5, 0 }, { 0, 0 },
                                             { 1e-9, 1 }, { 1, 1 },   { 1.5, 2 } };
    for (auto [x, segment] : cases)
        EXPECT_EQ (findSplineSegment (anchors, x), segment) << x;
    // An empty list also gives -1.
    EXPECT_EQ (findSplineSegment ({}, 0.0), -1);
}

TEST (SplineEvaluation, HoldsTheEndValuesOutsideTheAnchors)
{
    auto anchors = anchorsAt ({ { -0.5, -0.25 }, { 0.5, 0.75 } });
    computeSplineTangents (anchors, withMode (kFritschCarlson));

    // Exact equality: at and beyond the end anchors the end y is returned directly, not through
    // the cubic.
    EXPECT_EQ (evaluateSpline (anchors, -1.0), -0.25);
    EXPECT_EQ (evaluateSpline (anchors, -0.5), -0.25);
    EXPECT_EQ (evaluateSpline (anchors, 0.5), 0.75);
    EXPECT_EQ (evaluateSpline (anchors, 1.0), 0.75);
    // With both tangents 1 the cubic is the line through the two anchors, whose value at 0 is
    // 0.25.
    EXPECT_NEAR (evaluateSpline (anchors, 0.0), 0.25, 1e-12); // tangents 1 reproduce the line

    // No anchors give 0; one anchor gives its own y at any x.
    EXPECT_EQ (evaluateSpline ({}, 0.3), 0.0);
    EXPECT_EQ (evaluateSpline (anchorsAt ({ { 0.1, 0.4 } }), -0.9), 0.4);
}

TEST (SplineEvaluation, HermiteSegmentOfZeroWidthIsItsLeftValue)
{
    auto a = anchorsAt ({ { 0.3, 0.1 }, { 0.3, 0.9 } });
    // Tangents of 8 and -8 would bend any real segment, so a result of exactly 0.1 shows they are
    // ignored when the width is zero.
    a[0].tangent = 8.0;
    a[1].tangent = -8.0;
    for (double x : { 0.0, 0.3, 1.0 })
        EXPECT_EQ (evaluateHermiteSegment (a[0], a[1], x), 0.1) << x;
}

TEST (SplineEvaluation, SampledTableEqualsEvaluationOnRandomAnchorSets)
{
    // Fixed seed, so the forty random trials are the same on every run.
    std::mt19937 rng (1234);
    std::uniform_real_distribution<double> unit (-1.0, 1.0);
    std::uniform_int_distribution<int> countDist (2, 24);

    // Grid positions from curveIndexToX, so the explicit-x overload and the grid overload of
    // sampleSplineTable are fed the same xs.
    std::vector<double> xs (kCurveTableSize);
    for (int j = 0; j < kCurveTableSize; ++j)
        xs[(size_t) j] = curveIndexToX (j);
    std::vector<double> table (kCurveTableSize), gridTable (kCurveTableSize);

    for (int trial = 0; trial < 40; ++trial)
    {
        const int count = countDist (rng);
        std::vector<SplineAnchorPoint> anchors ((size_t) count);
        for (auto& a : anchors)
        {
            a.x = unit (rng) * 0.98; // mostly inside, so the flat ends are exercised too
            a.y = unit (rng);
        }
        std::sort (anchors.begin(), anchors.end(), [] (auto& l, auto& r) { return l.x < r.x; });
        if (trial % 3 == 0) // coinciding anchors, as snapping or mirroring can produce
            anchors[(size_t) count / 2].x = anchors[(size_t) count / 2 - 1].x;
        if (trial % 5 == 0)
            anchors.front().x = -1.0, anchors.back().x = 1.0;

        // trial % 4 cycles through all four tangent modes.
        computeSplineTangents (anchors, withMode (trial % 4));
        sampleSplineTable (anchors, xs, table);
        sampleSplineTable (anchors, gridTable);

        for (int j = 0; j < kCurveTableSize; ++j)
        {
            const double expected = evaluateSpline (anchors, xs[(size_t) j]);
            ASSERT_TRUE (std::isfinite (table[(size_t) j])) << "trial " << trial << " j " << j;
            // Exact equality: both table paths must agree with evaluateSpline bit for bit, not
            // merely within a tolerance.
            ASSERT_EQ (table[(size_t) j], expected) << "trial " << trial << " j " << j;
            ASSERT_EQ (gridTable[(size_t) j], expected) << "trial " << trial << " j " << j;
        }
    }
}

TEST (SplineEvaluation, CoincidingAnchorsNeverGiveNonFiniteSamples)
{
    // Anchors stacked at one x (mirrored pairs at 0, a hand-made preset) in every tangent mode.
    const auto stacked =
        anchorsAt ({ { -1, -1 }, { -1, 0.5 }, { 0, -0.2 }, { 0, 0 }, { 0, 0.2 }, { 1, 0.3 }, { 1, 1 } });
    std::vector<double> table (kCurveTableSize);
    for (int mode = 0; mode < 4; ++mode)
    {
        auto anchors = stacked;
        // Zero-width neighbours must not turn any tangent into NaN or infinity in any mode.
        computeSplineTangents (anchors, withMode (mode));
        for (const auto& a : anchors)
            ASSERT_TRUE (std::isfinite (a.tangent)) << mode;
        sampleSplineTable (anchors, table);
        for (double v : table)
            ASSERT_TRUE (std::isfinite (v)) << mode;
    }
}

TEST (SplineEvaluation, TablesOfNoneOrOneAnchorAreConstant)
{
    // Prefilled with 9.0, so any entry the sampler did not overwrite would fail the check.
    std::vector<double> table (kCurveTableSize, 9.0);
    sampleSplineTable ({}, table);
    EXPECT_TRUE (std::all_of (table.begin(), table.end(), [] (double v) { return v == 0.0; }));
    sampleSplineTable (anchorsAt ({ { 0.4, -0.6 } }), table);
    EXPECT_TRUE (std::all_of (table.begin(), table.end(), [] (double v) { return v == -0.6; }));
}

TEST (SplineAnchorMoves, SnapsToTheGrid)
{
    struct Case
    {
        std::pair<double, double> point;
        double step;
        std::pair<double, double> expected;
    };
    // Worked cases with step 0.25: 0.13 / 0.25 = 0.52 rounds to 1, giving 0.25; -0.38 / 0.25 =
    // -1.52 rounds to -2, giving -0.5; a step of 0 or below leaves the point unchanged.
    const Case cases[] = {
        { { 0.13, -0.38 }, 0.25, { 0.25, -0.5 } },
        { { 0.125, -0.125 }, 0.25, { 0.25, -0.25 } }, // halves round away from zero
        { { 0.13, -0.38 }, 0.0, { 0.13, -0.38 } },
        { { 0.13, -0.38 }, -0.1, { 0.13, -0.38 } },
    };
    for (const auto& c : cases)
    {
        const auto snapped = snapPointToGrid (c.point, c.step);
        EXPECT_DOUBLE_EQ (snapped.first, c.expected.first) << c.point.first << " step " << c.step;
        EXPECT_DOUBLE_EQ (snapped.second, c.expected.second) << c.point.second << " step " << c.step;
    }
}

TEST (SplineAnchorMoves, ConstrainedMovesKeepOrderAndPinnedEnds)
{
    // Five anchors evenly spaced across [-1, 1] with y 0, so each move case sees neighbours 0.5
    // away.
    const auto five = anchorsAt ({ { -1, 0 }, { -0.5, 0 }, { 0, 0 }, { 0.5, 0 }, { 1, 0 } });

    struct Case
    {
        const char* name;
        std::map<int, std::pair<double, double>> targets;
        std::set<int> moved;
        std::map<int, double> expectedX;
        std::map<int, double> expectedY;
    };
    // With a gap of 0.001, a target on or past a neighbour stops at 0.5 - 0.001 = 0.499 or -0.5 +
    // 0.001 = -0.499; end anchors keep x at -1 and 1; y is clamped to [-1, 1]; anchor 2, aimed at
    // 0.2, must stay right of moved anchor 1 at 0.3, so it lands at 0.301.
    const Case cases[] = {
        { "onto the right neighbour", { { 2, { 0.5, 0.2 } } }, { 2 }, { { 2, 0.499 } }, { { 2, 0.2 } } },
        { "past the left neighbour", { { 2, { -0.8, -0.2 } } }, { 2 }, { { 2, -0.499 } }, { { 2, -0.2 } } },
        { "first anchor stays at -1", { { 0, { -0.3, 0.3 } } }, { 0 }, { { 0, -1 } }, { { 0, 0.3 } } },
        { "last anchor stays at 1, y clamped", { { 4, { 0.2, 1.5 } } }, { 4 }, { { 4, 1 } }, { { 4, 1 } } },
        { "two moved anchors keep their order",
          { { 1, { 0.3, -1.5 } }, { 2, { 0.2, 0 } } },
          { 1, 2 },
          { { 1, 0.3 }, { 2, 0.301 } },
          { { 1, -1 }, { 2, 0 } } },
        { "a moved anchor without target reads 0", {}, { 2 }, { { 2, 0 } }, { { 2, 0 } } },
        { "indices outside the list are ignored", { { 7, { 0, 0 } } }, { -1, 7 }, {}, {} },
    };

    for (const auto& c : cases)
    {
        // The last argument is the minimum gap between anchors that the expected x values show.
        const auto r = resolveConstrainedAnchorMove (c.targets, five, c.moved, 0.001);
        // Result maps hold only moved indices inside the list, so out-of-range indices leave both
        // empty.
        ASSERT_EQ (r.newX.size(), c.expectedX.size()) << c.name;
        ASSERT_EQ (r.newY.size(), c.expectedY.size()) << c.name;
        for (auto [i, x] : c.expectedX)
            EXPECT_NEAR (r.newX.at (i), x, 1e-12) << c.name;
        for (auto [i, y] : c.expectedY)
            EXPECT_NEAR (r.newY.at (i), y, 1e-12) << c.name;
    }
}
