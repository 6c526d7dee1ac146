#pragma once

#include <map>

namespace dsp_core
{
// New anchor coordinates of a constrained move, keyed by anchor index; the caller applies them.
struct ResolvedAnchorPositions
{
    std::map<int, double> newX;
    std::map<int, double> newY;
};
} // namespace dsp_core
