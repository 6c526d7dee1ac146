#pragma once

#include <vector>

namespace dsp_core
{
// Extrema found in a sampled curve (sample indices) and the indices chosen as seed anchors.
struct CurveFeatures
{
    std::vector<int> extrema;
    std::vector<int> selected;
};
} // namespace dsp_core
