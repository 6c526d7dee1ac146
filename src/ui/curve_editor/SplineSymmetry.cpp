/*
 * Provides the odd-symmetry helpers for spline anchors: mirroring an anchor through the origin,
 * pairing each anchor with its mirror image, and rebuilding a list from one half. The pair map is
 * keyed by indices into the vector passed in, so it describes only that list. Anchors are compared
 * by exact zero for the origin and by distance within a tolerance for partners.
 */
#include "ui/curve_editor/SplineSymmetry.h"

#include <algorithm>
#include <cmath>

namespace transfer_function_editor
{
bool isAtOrigin (const dsp_core::SplineAnchorPoint& anchor)
{
    // The comparison is exact, so an anchor at x = 1e-12 counts as off the origin.
    return anchor.x == 0.0 && anchor.y == 0.0;
}

namespace
{
using dsp_core::SplineAnchorPoint;

SplineAnchorPoint mirrored (const SplineAnchorPoint& anchor)
{
    // Only position, gesture and home are set, each negated. Every other field keeps a default
    // SplineAnchorPoint's value.
    SplineAnchorPoint mirror;
    mirror.x = -anchor.x;
    mirror.y = -anchor.y;
    mirror.morphGesture.reserve (anchor.morphGesture.size());
    // Each gesture step is negated on both axes, so a step up and to the right becomes one down
    // and to the left.
    for (const auto& [dx, dy] : anchor.morphGesture)
        mirror.morphGesture.emplace_back (-dx, -dy);
    mirror.homeX = -anchor.homeX;
    mirror.homeY = -anchor.homeY;
    return mirror;
}

void appendWithMirror (std::vector<SplineAnchorPoint>& result, const SplineAnchorPoint& anchor)
{
    result.push_back (anchor);
    result.push_back (mirrored (anchor));
}
} // namespace

std::map<int, int> findSymmetricAnchorPairs (const std::vector<SplineAnchorPoint>& anchors, double tolerance)
{
    std::map<int, int> pairs;
    const int count = (int) anchors.size();
    for (int i = 0; i < count; ++i)
    {
        const auto& anchor = anchors[(size_t) i];
        // An anchor already taken as an earlier anchor's partner is not searched again.
        if (isAtOrigin (anchor) || pairs.count (i) > 0)
            continue;

        for (int j = 0; j < count; ++j)
        {
            const auto& other = anchors[(size_t) j];
            // An anchor already paired keeps its partner: taking it again would leave that partner
            // pointing at an anchor that no longer points back (near-duplicate anchors).
            if (std::hypot (anchor.x + other.x, anchor.y + other.y) >= tolerance || pairs.count (j) > 0)
                continue;
            // Finding itself (an anchor within half the tolerance of the origin) or an anchor at
            // the origin ends the search with no pair. Example: with tolerance 1e-4, (-0.5, -0.2)
            // and (0.5, 0.2) sum to zero and are paired both ways.
            if (j != i && !isAtOrigin (other))
            {
                pairs[i] = j;
                pairs[j] = i;
            }
            break;
        }
    }
    return pairs;
}

std::vector<SplineAnchorPoint> makeOddSymmetricAnchors (const std::vector<SplineAnchorPoint>& anchors)
{
    std::vector<SplineAnchorPoint> result;
    result.reserve (anchors.size() * 2);
    for (const auto& anchor : anchors)
    {
        // Right-half anchors are dropped here and come back as mirrors of the left half.
        if (isAtOrigin (anchor))
            result.push_back (anchor);
        else if (anchor.x < 0.0)
            appendWithMirror (result, anchor);
    }

    // Example: (0, 0) and (0.3, 0.4) give only the origin in the first pass, so the fallback
    // yields (0, 0), (0.3, 0.4) and (-0.3, -0.4).
    if (result.size() < 2)
    {
        result.clear();
        // The fallback keeps only the first origin anchor.
        const auto origin = std::find_if (anchors.begin(), anchors.end(), isAtOrigin);
        if (origin != anchors.end())
            result.push_back (*origin);
        for (const auto& anchor : anchors)
            if (anchor.x > 0.0)
                appendWithMirror (result, anchor);
    }

    // The stable sort keeps anchors with equal x in the order they were appended.
    std::stable_sort (result.begin(), result.end(),
                      [] (const SplineAnchorPoint& a, const SplineAnchorPoint& b) { return a.x < b.x; });
    return result;
}
} // namespace transfer_function_editor
