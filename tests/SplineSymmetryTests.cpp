/*
 * Checks the two symmetry helpers on plain anchor lists. findSymmetricAnchorPairs returns a
 * two-way index map of anchors that mirror each other through the origin within a tolerance.
 * makeOddSymmetricAnchors rebuilds a list as odd-symmetric from one half. anchorAt, anchorsAt and
 * positionsOf convert between (x, y) pairs and SplineAnchorPoint, so most cases are written and
 * compared as positions only.
 */
#include "ui/curve_editor/SplineSymmetry.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

using dsp_core::SplineAnchorPoint;
using transfer_function_editor::findSymmetricAnchorPairs;
using transfer_function_editor::makeOddSymmetricAnchors;

namespace
{
SplineAnchorPoint anchorAt (double x, double y)
{
    SplineAnchorPoint anchor;
    anchor.x = x;
    anchor.y = y;
    return anchor;
}

std::vector<SplineAnchorPoint> anchorsAt (const std::vector<std::pair<double, double>>& points)
{
    std::vector<SplineAnchorPoint> anchors;
    for (const auto& [x, y] : points)
        anchors.push_back (anchorAt (x, y));
    return anchors;
}

// Keeps only x and y, so comparisons through it ignore tangents, gestures and home points.
std::vector<std::pair<double, double>> positionsOf (const std::vector<SplineAnchorPoint>& anchors)
{
    std::vector<std::pair<double, double>> points;
    for (const auto& anchor : anchors)
        points.emplace_back (anchor.x, anchor.y);
    return points;
}
} // namespace

TEST (SplineSymmetryTest, PairsAreFoundWithinToleranceOnly)
{
    struct Case
    {
        std::string name;
        std::vector<std::pair<double, double>> points;
        // Each pair appears in both directions, i to j and j to i.
        std::map<int, int> expected;
    };
    const std::vector<Case> cases {
        { "mirrored list, origin unpaired",
          { { -1.0, -1.0 }, { -0.5, -0.2 }, { 0.0, 0.0 }, { 0.5, 0.2 }, { 1.0, 1.0 } },
          { { 0, 4 }, { 4, 0 }, { 1, 3 }, { 3, 1 } } },
        { "mirror off by less than the tolerance",
          { { -0.5, -0.2 }, { 0.50005, 0.2 } },
          { { 0, 1 }, { 1, 0 } } },
        { "mirror off by more than the tolerance", { { -0.5, -0.2 }, { 0.5002, 0.2 } }, {} },
        { "own mirror", { { -0.00001, 0.00002 }, { 0.5, 0.5 } }, {} },
        { "second origin anchor is nobody's partner", { { 0.0, 0.0 }, { 0.0, 0.0 } }, {} },
        // A near-duplicate of a paired anchor finds the pair taken: the map stays two-way.
        { "partner already taken",
          { { -0.5, -0.2 }, { 0.5, 0.2 }, { 0.50001, 0.2 } },
          { { 0, 1 }, { 1, 0 } } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (findSymmetricAnchorPairs (anchorsAt (c.points), 1e-4), c.expected) << c.name;
}

TEST (SplineSymmetryTest, LeftHalfIsMirroredWithItsGestureAndHome)
{
    auto left = anchorAt (-0.6, -0.3);
    left.hasCustomTangent = true;
    left.tangent = 2.5;
    left.morphGesture = { { 0.1, -0.2 }, { 0.3, 0.4 } };
    left.homeX = -0.55;
    left.homeY = -0.25;
    auto end = anchorAt (-1.0, -1.0);
    // The right half is replaced by the left half's mirror images.
    const std::vector<SplineAnchorPoint> anchors { end, left, anchorAt (0.0, 0.0), anchorAt (0.4, 0.9),
                                                   anchorAt (1.0, 0.8) };

    const auto result = makeOddSymmetricAnchors (anchors);

    const std::vector<std::pair<double, double>> expected {
        { -1.0, -1.0 }, { -0.6, -0.3 }, { 0.0, 0.0 }, { 0.6, 0.3 }, { 1.0, 1.0 }
    };
    ASSERT_EQ (positionsOf (result), expected);
    EXPECT_EQ (result[1], left) << "kept anchors are unchanged";
    const auto& mirror = result[3];
    // A mirror drops the custom tangent and resets its value to 0.
    EXPECT_FALSE (mirror.hasCustomTangent);
    EXPECT_EQ (mirror.tangent, 0.0);
    const std::vector<std::pair<double, double>> mirroredGesture { { -0.1, 0.2 }, { -0.3, -0.4 } };
    // Gesture offsets are negated in both coordinates: (0.1, -0.2) becomes (-0.1, 0.2).
    EXPECT_EQ (mirror.morphGesture, mirroredGesture);
    // The home point is negated as well: -0.55 gives 0.55.
    EXPECT_EQ (mirror.homeX, 0.55);
    EXPECT_EQ (mirror.homeY, 0.25);
}

TEST (SplineSymmetryTest, RightHalfIsUsedWhenTheLeftHalfIsTooSmall)
{
    struct Case
    {
        std::string name;
        std::vector<std::pair<double, double>> points;
        std::vector<std::pair<double, double>> expected;
    };
    const std::vector<Case> cases {
        { "only the origin on the left",
          { { 0.0, 0.0 }, { 0.5, 0.25 }, { 1.0, 1.0 } },
          { { -1.0, -1.0 }, { -0.5, -0.25 }, { 0.0, 0.0 }, { 0.5, 0.25 }, { 1.0, 1.0 } } },
        { "nothing on the left",
          { { 0.7, 0.2 }, { 1.0, 1.0 } },
          { { -1.0, -1.0 }, { -0.7, -0.2 }, { 0.7, 0.2 }, { 1.0, 1.0 } } },
        { "an anchor on the axis off the origin is dropped",
          { { 0.0, 0.3 }, { 0.8, 0.6 } },
          { { -0.8, -0.6 }, { 0.8, 0.6 } } },
        { "nothing at all", {}, {} },
    };

    // With no usable left half the right half is mirrored instead. An anchor at x = 0 but y 0.3
    // cannot be its own mirror and is dropped without an origin taking its place, and an empty
    // list stays empty.
    for (const auto& c : cases)
        EXPECT_EQ (positionsOf (makeOddSymmetricAnchors (anchorsAt (c.points))), c.expected) << c.name;
}
