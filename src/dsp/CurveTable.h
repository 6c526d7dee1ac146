#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace dsp_core
{
// Every lane and lookup table holds this many samples; sample i sits at x = 2i / (n - 1) - 1.
inline constexpr int kCurveTableSize = 16384;

inline double curveIndexToX (int index, int tableSize = kCurveTableSize)
{
    return 2.0 * index / (tableSize - 1) - 1.0;
}

// Four-point Catmull-Rom interpolation between p1 (t = 0) and p2 (t = 1), written once for doubles
// and for registers of doubles (the compiler's vector types), so that vectorised lookups perform the
// scalar one's operations in the same order and give the same bits. The result is an out-parameter
// because returning a wide vector from a function compiled for the baseline would change its ABI.
template <typename T>
[[gnu::always_inline]] inline void catmullRomInto (T& y, const T& p0, const T& p1, const T& p2, const T& p3,
                                                   const T& t)
{
    y = 0.5
        * (2.0 * p1 + (p2 - p0) * t + (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3) * t * t
           + (-p0 + 3.0 * p1 - 3.0 * p2 + p3) * t * t * t);
}

inline double catmullRom (double p0, double p1, double p2, double p3, double t)
{
    double y;
    catmullRomInto (y, p0, p1, p2, p3, t);
    return y;
}

// Linear lookup in a table of kCurveTableSize samples at x in [-1, 1]. Above 1 it holds the last
// sample, below -1 it continues the first segment. A NaN reads at x = 0 and huge inputs are limited
// first, so no input can index outside the table or overflow.
inline double lookupTableLinear (const double* table, double x)
{
    constexpr int last = kCurveTableSize - 1;
    x = std::isnan (x) ? 0.0 : std::clamp (x, -2.0, 2.0);

    const double a = (x + 1.0) * 0.5 * last;
    const int k = std::clamp (static_cast<int> (std::floor (a)), 0, last);
    const int k1 = std::min (k + 1, last);
    return table[k] + (table[k1] - table[k]) * (a - k);
}

inline double lookupTableLinear (const std::vector<double>& table, double x)
{
    return lookupTableLinear (table.data(), x);
}
} // namespace dsp_core
