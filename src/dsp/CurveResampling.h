#pragma once

#include <cstddef>
#include <vector>

namespace dsp_core
{
// Stretches or squeezes a stored curve of any length to a kCurveTableSize-sample table by linear
// interpolation: no samples give zeros, one sample a constant table.
void resampleCurve (const double* samples, std::size_t count, std::vector<double>& table);
void resampleCurveF32 (const float* samples, std::size_t count, std::vector<double>& table);
} // namespace dsp_core
