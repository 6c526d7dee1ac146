/*
 * Resamples a stored curve of doubles or floats onto a fixed kCurveTableSize table through one
 * template, so both precisions share the same linear interpolation and edge handling.
 */
#include "dsp/CurveResampling.h"

#include "dsp/CurveTable.h"

#include <algorithm>
#include <cmath>

namespace dsp_core
{
namespace
{
template <typename Sample>
void resample (const Sample* s, std::size_t count, std::vector<double>& table)
{
    table.assign ((std::size_t) kCurveTableSize, 0.0);
    if (count == 0 || s == nullptr)
        return;
    if (count == 1)
    {
        std::fill (table.begin(), table.end(), (double) s[0]);
        return;
    }

    const double span = (double) (count - 1);
    for (int i = 0; i < kCurveTableSize; ++i)
    {
        // pos maps table index i onto the source's index range. At the last table entry, pos
        // equals count - 1 exactly, so f is 0 and the capped k1 makes that entry read s[count - 1]
        // unchanged.
        const double pos = i * span / (kCurveTableSize - 1);
        const auto k = std::min ((std::size_t) std::floor (pos), count - 1);
        const double f = pos - (double) k;
        const auto k1 = std::min (k + 1, count - 1);
        table[(std::size_t) i] = (1.0 - f) * (double) s[k] + f * (double) s[k1];
    }
}
} // namespace

void resampleCurve (const double* samples, std::size_t count, std::vector<double>& table)
{
    resample (samples, count, table);
}

void resampleCurveF32 (const float* samples, std::size_t count, std::vector<double>& table)
{
    resample (samples, count, table);
}
} // namespace dsp_core
