#pragma once

namespace dsp_core
{
// How odd-symmetric a curve is about its centre.
struct SymmetryAnalysis
{
    double correlation = 0.0; // anti-correlation of the two halves, in [0, 1]
    int verdict = 2;          // 0 strongly odd, 1 weakly odd, 2 not odd or not analysable
};
} // namespace dsp_core
