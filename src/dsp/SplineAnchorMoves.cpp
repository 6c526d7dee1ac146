/*
 * Geometry helpers for dragging spline anchors: grid snapping, and turning dragged targets into
 * positions that keep x order and spacing through a forward and then a backward pass over the
 * moved indices.
 */
#include "dsp/SplineAnchorMoves.h"

#include <algorithm>
#include <cmath>

namespace dsp_core
{
std::pair<double, double> snapPointToGrid (std::pair<double, double> point, double step)
{
    // The negated test also returns the point unchanged for a NaN step.
    if (!(step > 0.0))
        return point;

    return { std::round (point.first / step) * step, std::round (point.second / step) * step };
}

ResolvedAnchorPositions resolveConstrainedAnchorMove (const std::map<int, std::pair<double, double>>& targets,
                                                      const std::vector<SplineAnchorPoint>& anchors,
                                                      const std::set<int>& moved, double minGap)
{
    ResolvedAnchorPositions result;
    const int count = static_cast<int> (anchors.size());

    std::vector<int> indices;
    for (int i : moved) // a std::set is already ascending
        if (i >= 0 && i < count)
            indices.push_back (i);

    for (int i : indices)
    {
        if (const auto t = targets.find (i); t != targets.end())
        {
            result.newX[i] = t->second.first;
            result.newY[i] = t->second.second;
        }
    }

    auto& newX = result.newX;
    auto& newY = result.newY;

    for (int i : indices)
    {
        if (i == 0)
        {
            newX[0] = -1.0;
            continue;
        }

        const auto left = newX.find (i - 1);
        // A moved left neighbour counts at its new x, an unmoved one at its stored x.
        const double p = left != newX.end() ? left->second : anchors[(size_t) i - 1].x;
        // With minGap 0.001, a target of 0.1 beside a fixed neighbour at 0.2 becomes 0.201.
        newX[i] = std::max (newX[i], p + minGap);
    }

    // Running right to left afterwards lets the right-neighbour bound overrule the left one when
    // both cannot hold.
    for (auto it = indices.rbegin(); it != indices.rend(); ++it)
    {
        const int i = *it;
        if (i == count - 1)
        {
            newX[i] = 1.0;
        }
        else
        {
            const auto right = newX.find (i + 1);
            const double q = right != newX.end() ? right->second : anchors[(size_t) i + 1].x;
            newX[i] = std::min (newX[i], q - minGap);
        }
        newY[i] = std::clamp (newY[i], -1.0, 1.0);
    }

    return result;
}
} // namespace dsp_core
