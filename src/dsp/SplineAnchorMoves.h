#pragma once

#include "dsp/ResolvedAnchorPositions.h"
#include "dsp/SplineAnchorPoint.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace dsp_core
{
// Points are (x, y) pairs.

// Rounds x and y to the nearest multiple of step (halves away from zero); a step <= 0 changes nothing.
std::pair<double, double> snapPointToGrid (std::pair<double, double> point, double step);

// Where the moved anchors may go when dragged (or carried by a gesture) towards their targets: each
// stays at least minGap right of its left neighbour and, winning over that, minGap left of its right
// neighbour; moved end anchors stay pinned at x = -1 and x = 1, and y is clamped to [-1, 1]. A moved
// index without a target reads its missing coordinates as 0. Indices outside the list are ignored.
ResolvedAnchorPositions resolveConstrainedAnchorMove (const std::map<int, std::pair<double, double>>& targets,
                                                      const std::vector<SplineAnchorPoint>& anchors,
                                                      const std::set<int>& moved, double minGap);
} // namespace dsp_core
