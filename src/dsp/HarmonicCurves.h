#pragma once

#include <vector>

namespace dsp_core
{
// The harmonic curve H_n at x in [-1, 1]: x for n = 1, sin(n asin x) for odd n (the Chebyshev
// polynomial with the sign that gives slope +n at 0), cos(n acos x) = T_n(x) for even n.
double harmonicValue (int harmonic, double x);

// Sizes the table to kCurveTableSize samples of strength * H_n(x_i).
void fillHarmonicCurve (std::vector<double>& table, int harmonic, double strength);

// Sizes the table to kCurveTableSize samples of the default lane curve: tanh(2x) scaled to peak 1.
void fillDefaultCurve (std::vector<double>& table);
} // namespace dsp_core
