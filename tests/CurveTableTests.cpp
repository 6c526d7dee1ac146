/*
 * Checks the curve table helpers: linear lookup into a table whose entries stand for x from -1 to
 * 1, what that lookup does with out-of-range and non-finite x, and four-point Catmull-Rom
 * interpolation.
 */
#include "dsp/CurveTable.h"

#include <gtest/gtest.h>

#include <limits>

using namespace dsp_core;

namespace
{
// Each entry holds the x its index stands for, so a correct linear lookup returns its input
// unchanged.
std::vector<double> rampTable()
{
    std::vector<double> t (kCurveTableSize);
    for (int i = 0; i < kCurveTableSize; ++i)
        t[(size_t) i] = curveIndexToX (i);
    return t;
}
} // namespace

TEST (CurveTable, LinearLookupOfTheIdentityTableReturnsItsInput)
{
    const auto identity = rampTable();
    for (double x : { -1.0, -0.73, -0.5, 0.0, 1e-7, 0.3333, 0.999, 1.0 })
        EXPECT_NEAR (lookupTableLinear (identity, x), x, 1e-12) << x;
}

TEST (CurveTable, LinearLookupInterpolatesBetweenNeighbours)
{
    std::vector<double> t (kCurveTableSize, 0.0);
    t[8191] = 1.0;
    const double xAt8191 = curveIndexToX (8191);
    // Neighbouring entries lie 2 / (kCurveTableSize - 1) apart in x, so this is half a step and
    // should read the average of entry 8191 and its zero neighbour.
    const double halfStep = 1.0 / (kCurveTableSize - 1);
    EXPECT_DOUBLE_EQ (lookupTableLinear (t, xAt8191), 1.0);
    EXPECT_NEAR (lookupTableLinear (t, xAt8191 + halfStep), 0.5, 1e-9);
    EXPECT_NEAR (lookupTableLinear (t, xAt8191 - halfStep), 0.5, 1e-9);
}

TEST (CurveTable, LinearLookupOfNonFiniteInputStaysInsideTheTable)
{
    const auto identity = rampTable();
    // NaN reads near 0, the identity table's middle, while +infinity and 1e300 both read the last
    // entry, 1.
    EXPECT_NEAR (lookupTableLinear (identity, std::numeric_limits<double>::quiet_NaN()), 0.0, 1e-4);
    EXPECT_DOUBLE_EQ (lookupTableLinear (identity, std::numeric_limits<double>::infinity()), 1.0);
    // Below -1 the first segment continues, limited at x = -2.
    EXPECT_NEAR (lookupTableLinear (identity, -std::numeric_limits<double>::infinity()), -2.0, 1e-9);
    EXPECT_DOUBLE_EQ (lookupTableLinear (identity, 1e300), 1.0);
}

TEST (CurveTable, CatmullRomPassesThroughInnerPointsAndReproducesLines)
{
    // At t = 0 the result is the second point and at t = 1 the third.
    EXPECT_DOUBLE_EQ (catmullRom (0.0, 1.0, 3.0, 4.0, 0.0), 1.0);
    EXPECT_DOUBLE_EQ (catmullRom (0.0, 1.0, 3.0, 4.0, 1.0), 3.0);
    // Equally spaced points on a line interpolate to the line.
    EXPECT_DOUBLE_EQ (catmullRom (1.0, 2.0, 3.0, 4.0, 0.25), 2.25);
    // The curve overshoots towards a peak neighbour.
    EXPECT_DOUBLE_EQ (catmullRom (0.0, 0.0, 1.0, 0.0, 0.5), 0.5 * (0.5 + 1.0 - 0.375));
}
