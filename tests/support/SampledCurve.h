#pragma once

#include "dsp/CurveTable.h"

#include <vector>

namespace test_support
{
// The function sampled on the lane grid: kCurveTableSize samples, sample i at x = 2i / (n - 1) - 1.
template <typename F>
std::vector<double> sampledCurve (F f)
{
    std::vector<double> curve ((size_t) dsp_core::kCurveTableSize);
    for (int i = 0; i < dsp_core::kCurveTableSize; ++i)
        curve[(size_t) i] = f (dsp_core::curveIndexToX (i));
    return curve;
}
} // namespace test_support
