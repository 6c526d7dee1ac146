#pragma once

#include "dsp/SplineAnchorPoint.h"

#include <map>
#include <vector>

namespace transfer_function_editor
{
// True for an anchor exactly at the origin (0, 0), which odd symmetry leaves without a partner.
bool isAtOrigin (const dsp_core::SplineAnchorPoint& anchor);

// Mirror partners of an odd-symmetric anchor list: for each anchor away from the origin, the first
// anchor (scanning from index 0) within tolerance of its mirror image (-x, -y). Both directions are
// recorded, and an anchor already paired is passed over; anchors exactly at the origin, and anchors
// that are their own mirror, have no partner.
std::map<int, int> findSymmetricAnchorPairs (const std::vector<dsp_core::SplineAnchorPoint>& anchors,
                                             double tolerance);

// An odd-symmetric anchor list built from one half of the given one: the anchors left of the origin
// and those exactly at it, each (but the origin) joined by its mirror with the gesture and home
// mirrored too and the tangent left to be computed again. When the left half gives fewer than two
// anchors the right half is used instead (with at most one origin anchor). Sorted by x.
std::vector<dsp_core::SplineAnchorPoint>
makeOddSymmetricAnchors (const std::vector<dsp_core::SplineAnchorPoint>& anchors);
} // namespace transfer_function_editor
