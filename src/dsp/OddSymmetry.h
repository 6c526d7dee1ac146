#pragma once

#include "dsp/SymmetryAnalysis.h"

#include <vector>

namespace dsp_core
{
// Anti-correlation of two equally long sequences, clamped to [0, 1]: 1 when b = -a. Two flat
// sequences count as 1 when both sit at 0 and as 0 otherwise; unequal or empty sequences give 0.
double antiCorrelation (const std::vector<double>& a, const std::vector<double>& b);

// How odd-symmetric a sampled curve is, comparing pairCount samples walking outward from the centre
// on each side. A curve whose centre sample is further than 0.1 from 0 is not analysed (verdict 2).
SymmetryAnalysis analyzeOddSymmetry (const std::vector<double>& curve, double strongThreshold,
                                     double weakThreshold, int pairCount);
} // namespace dsp_core
