/*
 * Tests for the gesture math of dsp/MorphGesture. resampleGesture turns a raw drag path into
 * kMorphGesturePoints points spaced evenly by arc length, or into nothing when there was no real
 * movement. renderSplineAtMorph moves each anchor that has a gesture to its home plus the gesture
 * point picked by the morph position, recomputes Fritsch-Carlson tangents and fills a curve table.
 * The helpers build a three-anchor lane whose middle anchor carries the gesture.
 */
#include "dsp/CurveTable.h"
#include "dsp/MorphGesture.h"
#include "dsp/SplineEvaluation.h"
#include "dsp/SplineTangents.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace dsp_core;

namespace
{
using Path = std::vector<std::pair<double, double>>;

SplineAnchorPoint anchor (double x, double y)
{
    SplineAnchorPoint a;
    a.x = x;
    a.y = y;
    return a;
}

// Three anchors; the middle one carries the given gesture from its home (0, 0).
std::vector<SplineAnchorPoint> laneWithGesture (const Path& gesture)
{
    auto middle = anchor (0.0, 0.0);
    middle.morphGesture = gesture;
    return { anchor (-1.0, -1.0), middle, anchor (1.0, 1.0) };
}

// Eleven evenly spaced raw points from the origin to (dx, dy), resampled, so the result starts at
// (0, 0) and ends at (dx, dy).
Path straightGesture (double dx, double dy)
{
    Path path;
    for (int i = 0; i <= 10; ++i)
        path.emplace_back (dx * i / 10.0, dy * i / 10.0);
    return resampleGesture (path);
}
} // namespace

TEST (MorphGesture, ResamplingNeedsRealMovement)
{
    EXPECT_TRUE (resampleGesture ({}).empty());
    EXPECT_TRUE (resampleGesture ({ { 0.2, 0.1 } }).empty());
    // Moves of about 1e-10 count as no movement.
    EXPECT_TRUE (resampleGesture ({ { 0, 0 }, { 5e-10, 0 }, { 0, 4e-10 }, { 1e-10, 1e-10 } }).empty());
}

TEST (MorphGesture, StraightDragResamplesEvenlyAlongThePath)
{
    // The repeated point adds no length, so the total length is 0.3 and the 64 points are 0.3 / 63
    // apart.
    const auto g = resampleGesture ({ { 0, 0 }, { 0.1, 0 }, { 0.2, 0 }, { 0.2, 0 }, { 0.3, 0 } });
    ASSERT_EQ ((int) g.size(), kMorphGesturePoints);
    EXPECT_EQ (g.front(), std::make_pair (0.0, 0.0));
    EXPECT_NEAR (g.back().first, 0.3, 1e-12);

    const double step = 0.3 / 63.0;
    for (size_t j = 1; j < g.size(); ++j)
    {
        EXPECT_EQ (g[j].second, 0.0);
        EXPECT_GT (g[j].first, g[j - 1].first) << j;
        // Between the inner raw points Catmull-Rom is linear, so the spacing is exact there.
        if (g[j - 1].first >= 0.1 && g[j].first <= 0.2)
        {
            EXPECT_NEAR (g[j].first - g[j - 1].first, step, 1e-12) << j;
        }
    }
}

TEST (MorphGesture, ResamplingFollowsArcLengthNotTime)
{
    // Many raw points crowd the first half of an L-shaped drag; the result is still even in length.
    Path path;
    // 201 points crowd the horizontal leg up to (0.2, 0), then a single point jumps straight up to
    // (0.2, 0.2); the total length is 0.4 with the corner at exactly half of it.
    for (int i = 0; i <= 200; ++i)
        path.emplace_back (0.2 * i / 200.0, 0.0);
    path.emplace_back (0.2, 0.2);

    const auto g = resampleGesture (path);
    ASSERT_EQ ((int) g.size(), kMorphGesturePoints);
    EXPECT_NEAR (g[63].first, 0.2, 1e-12);
    EXPECT_NEAR (g[63].second, 0.2, 1e-12);
    // Half the length is the corner: index 31.5 of 63.
    EXPECT_NEAR (g[31].first, 0.2 * 31 / 31.5, 1e-3);
    EXPECT_NEAR (g[31].second, 0.0, 1e-3);
    // Point 40 lies about 0.054 up the vertical leg.
    EXPECT_GT (g[40].second, 0.04);
}

TEST (MorphGesture, AnchorFollowsItsGestureAlongTheMorph)
{
    const auto gesture = straightGesture (0.0, 0.5);
    const auto lane = laneWithGesture (gesture);

    struct Case
    {
        double morph;
        double expectedY;
    };
    // Position is morph * 63, so 0.5 falls halfway between points 31 and 32. Values outside 0..1
    // are clamped, and NaN gives the home position.
    const Case cases[] = {
        { 0.0, 0.0 }, { 0.5, (gesture[31].second + gesture[32].second) / 2.0 }, // pos 31.5
        { 1.0, 0.5 }, { -3.0, 0.0 },                                            // clamped
        { 7.0, 0.5 }, { std::nan (""), 0.0 },
    };

    for (const auto& c : cases)
    {
        std::vector<SplineAnchorPoint> moved;
        std::vector<double> table;
        ASSERT_TRUE (renderSplineAtMorph (lane, c.morph, moved, table)) << c.morph;
        ASSERT_EQ (moved.size(), 3u);
        EXPECT_NEAR (moved[1].x, 0.0, 1e-12) << c.morph;
        EXPECT_NEAR (moved[1].y, c.expectedY, 1e-12) << c.morph;
        EXPECT_EQ (moved[1].morphGesture, gesture); // gesture and home travel with the anchor
        EXPECT_EQ (moved[1].homeX, 0.0);

        // The table is the moved spline with fresh Fritsch-Carlson tangents.
        auto expectedAnchors = moved;
        // The expected anchors get tangents from the same function, so equality shows the renderer
        // recomputed them.
        computeFritschCarlsonTangents (expectedAnchors, SplineFitConfig {});
        EXPECT_EQ (moved, expectedAnchors) << c.morph;
        ASSERT_EQ ((int) table.size(), kCurveTableSize);
        // Checks every 97th table entry against a direct evaluation of the moved spline.
        for (int j = 0; j < kCurveTableSize; j += 97)
            ASSERT_EQ (table[(size_t) j], evaluateSpline (moved, curveIndexToX (j))) << c.morph;
    }
}

TEST (MorphGesture, GestureAnchorsStopShortOfTheirNeighboursAndEndsStayPinned)
{
    // The middle anchor's gesture ends at (1.5, 2.0), past its right neighbour at x = 1. The first
    // anchor's gesture lifts it by 0.3.
    auto lane = laneWithGesture (straightGesture (1.5, 2.0));
    lane.front().morphGesture = straightGesture (0.4, 0.3);
    lane.front().homeX = -1.0;
    lane.front().homeY = -1.0;

    std::vector<SplineAnchorPoint> moved;
    std::vector<double> table;
    ASSERT_TRUE (renderSplineAtMorph (lane, 1.0, moved, table));
    // x stops 0.001 short of the neighbour and y is held at 1.0.
    EXPECT_NEAR (moved[1].x, 0.999, 1e-12);
    EXPECT_EQ (moved[1].y, 1.0);
    // The first anchor keeps its x of -1 but still moves in y, to -1 + 0.3.
    EXPECT_EQ (moved[0].x, -1.0);
    EXPECT_NEAR (moved[0].y, -0.7, 1e-12);
    EXPECT_EQ (moved[2].x, 1.0); // no gesture: untouched
    for (double v : table)
        ASSERT_TRUE (std::isfinite (v));
}

TEST (MorphGesture, LanesWithoutGesturesAreStillRendered)
{
    auto lane = laneWithGesture ({ { 0.3, 0.3 } }); // a one-point gesture has no effect
    lane[1].y = 0.2;
    lane[1].hasCustomTangent = true;
    lane[1].tangent = -5.0;

    std::vector<double> table;
    // Passing the lane as both input and output must still work.
    ASSERT_TRUE (renderSplineAtMorph (lane, 0.8, lane, table)); // may write over its own input
    EXPECT_EQ (lane[1].x, 0.0);
    EXPECT_EQ (lane[1].y, 0.2);
    EXPECT_GT (lane[1].tangent, 0.0); // recomputed, the custom -5 is gone
    EXPECT_EQ (table[(size_t) kCurveTableSize / 2],
               evaluateSpline (lane, curveIndexToX (kCurveTableSize / 2)));
}

TEST (MorphGesture, EmptyLaneLeavesTheOutputsAlone)
{
    std::vector<SplineAnchorPoint> moved { anchor (0.1, 0.2) };
    std::vector<double> table (3, 0.25);
    // An empty lane returns false and leaves both outputs as they were.
    EXPECT_FALSE (renderSplineAtMorph ({}, 0.5, moved, table));
    EXPECT_EQ (moved.size(), 1u);
    EXPECT_EQ (table, std::vector<double> (3, 0.25));
}
