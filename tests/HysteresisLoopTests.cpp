#include "support/SampledCurve.h"
#include "ui/editor/HysteresisLoopVisualizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

using kxd::HysteresisLoopVisualizer;
using Points = std::vector<juce::Point<double>>;

namespace
{
// A soft-clipping curve like the ones users draw, and its mirror image.
const std::vector<double> softClip =
    test_support::sampledCurve ([] (double x) { return std::tanh (2.0 * x); });
const std::vector<double> invertedSoftClip =
    test_support::sampledCurve ([] (double x) { return -std::tanh (2.0 * x); });

double peakOutput (const Points& points)
{
    double peak = 0.0;
    for (const auto& p : points)
        peak = std::max (peak, std::abs (p.y));
    return peak;
}

double largestDifference (const Points& a, const Points& b)
{
    EXPECT_EQ (a.size(), b.size());
    double largest = 0.0;
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        largest = std::max ({ largest, std::abs (a[i].x - b[i].x), std::abs (a[i].y - b[i].y) });
    return largest;
}

// The loop's area by the shoelace formula over the recorded periods: 0 for a curve traced the
// same way up and down, larger the wider the loop opens.
double enclosedArea (const Points& points)
{
    double twiceArea = 0.0;
    for (size_t i = 0; i + 1 < points.size(); ++i)
        twiceArea += points[i].x * points[i + 1].y - points[i + 1].x * points[i].y;
    return std::abs (twiceArea) * 0.5;
}

// The loop a visualiser settles on for a width: the second computation, once the width's ramp
// has ended before the warm-up starts.
Points settledLoop (double width, const std::vector<double>& table = softClip)
{
    HysteresisLoopVisualizer loop (table.data(), (int) table.size(), nullptr);
    loop.computeLoop (width);
    return loop.computeLoop (width);
}

TEST (HysteresisLoop, IsEmptyUntilItHasATable)
{
    HysteresisLoopVisualizer loop;
    EXPECT_TRUE (loop.computeLoop (0.5).empty());

    const double single = 0.5;
    loop.setSource (&single, 1, nullptr);
    EXPECT_TRUE (loop.computeLoop (0.5).empty()) << "one value is no curve";

    std::atomic<std::uint64_t> version { 3 };
    loop.setSource (softClip.data(), (int) softClip.size(), &version);
    EXPECT_EQ (loop.getTableVersion(), &version);
    EXPECT_EQ (loop.computeLoop (0.5).size(), (size_t) HysteresisLoopVisualizer::recordedSamples);
}

TEST (HysteresisLoop, RecordsTwoPeriodsOfTheTestSineNormalisedToItsPeak)
{
    const auto points = settledLoop (0.5);
    ASSERT_EQ (points.size(), 768u);
    // The recording continues the sine after seven warm-up periods, so it starts at phase 0 again.
    for (const int i : { 0, 96, 200, 767 })
        EXPECT_NEAR (points[(size_t) i].x, std::sin (i * 2.0 * juce::MathConstants<double>::pi / 384.0),
                     1e-12)
            << i;
    EXPECT_DOUBLE_EQ (peakOutput (points), 1.0);
    // The outputs follow the curve's sign: up at the positive peak, down at the negative one.
    EXPECT_GT (points[96].y, 0.5);
    EXPECT_LT (points[288].y, -0.5);
}

TEST (HysteresisLoop, LeavesTheNearSilenceOfAFlatTableUnscaled)
{
    const std::vector<double> zeros (softClip.size(), 0.0);
    const auto points = settledLoop (0.5, zeros);
    ASSERT_EQ (points.size(), 768u);
    for (const auto& p : points)
        ASSERT_TRUE (std::isfinite (p.y));
    EXPECT_LE (peakOutput (points), HysteresisLoopVisualizer::minimumPeak);
}

TEST (HysteresisLoop, TakesWidthsOutsideTheRangeAsItsEnds)
{
    struct Case
    {
        double width, sameAs;
    };
    for (const auto c : { Case { -0.5, 0.0 }, Case { 1.5, 1.0 } })
        EXPECT_EQ (largestDifference (settledLoop (c.width), settledLoop (c.sameAs)), 0.0) << c.width;

    // And the two ends are different loops: the wide one encloses more.
    EXPECT_GT (enclosedArea (settledLoop (1.0)), 2.0 * enclosedArea (settledLoop (0.0)));
}

TEST (HysteresisLoop, RepeatsItselfForTheSameWidthAndFollowsAWidthChange)
{
    HysteresisLoopVisualizer loop (softClip.data(), (int) softClip.size(), nullptr);
    loop.computeLoop (0.0);
    const auto first = loop.computeLoop (0.0);
    EXPECT_EQ (largestDifference (loop.computeLoop (0.0), first), 0.0);

    // From 0 to 1 between two computations: the ramp finishes inside the warm-up, so the loop is
    // already that of width 1, up to the warm-up's different start.
    const auto afterChange = loop.computeLoop (1.0);
    const auto wide = settledLoop (1.0);
    EXPECT_LT (largestDifference (afterChange, wide), 0.02);
    EXPECT_GT (largestDifference (first, wide), 0.05);
}

TEST (HysteresisLoop, ReadsTheTableItWasLastGiven)
{
    HysteresisLoopVisualizer loop (softClip.data(), (int) softClip.size(), nullptr);
    loop.computeLoop (0.3);
    const auto upright = loop.computeLoop (0.3);

    loop.setSource (invertedSoftClip.data(), (int) invertedSoftClip.size(), nullptr);
    loop.computeLoop (0.3);
    const auto inverted = loop.computeLoop (0.3);
    EXPECT_EQ (largestDifference (inverted, settledLoop (0.3, invertedSoftClip)), 0.0);
    EXPECT_LT (inverted[96].y, -0.5) << "the inverted curve turns the positive peak down";
    EXPECT_GT (upright[96].y, 0.5);
}
} // namespace
