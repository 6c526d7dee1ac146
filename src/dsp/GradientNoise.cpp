#include "dsp/GradientNoise.h"

#include <cmath>

namespace dsp_core
{
namespace
{
double cellGradient (std::uint32_t cell, std::uint32_t seed)
{
    std::uint32_t h = seed ^ cell;
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h / 4294967295.0 * 2.0 - 1.0;
}
} // namespace

double gradientNoise (double x, std::uint32_t seed)
{
    // Beyond +-2^62 there is no fractional part left to interpolate; a NaN has no cell at all.
    if (!(std::abs (x) < 4.0e18))
        return 0.0;

    const double cell = std::floor (x);
    const double f = x - cell;
    // Cells wrap modulo 2^32 exactly as a 32-bit cell index does.
    const auto i = static_cast<std::uint32_t> (static_cast<std::int64_t> (cell));

    const double d0 = cellGradient (i, seed) * f;
    const double d1 = cellGradient (i + 1u, seed) * (f - 1.0);
    const double s = f * f * f * (f * (6.0 * f - 15.0) + 10.0);
    return d0 + s * (d1 - d0);
}

double fractalNoise (double x, int seed, int octaves, double persistence)
{
    double sum = 0.0;
    double amplitude = 1.0;
    double total = 0.0;
    double frequency = 1.0;

    for (int o = 0; o < octaves; ++o)
    {
        sum += amplitude
               * gradientNoise (frequency * x,
                                static_cast<std::uint32_t> (seed) + static_cast<std::uint32_t> (o));
        total += amplitude;
        amplitude *= persistence;
        frequency *= 2.0;
    }

    // No octaves (or amplitudes that cancel) give silence rather than 0 / 0.
    return total != 0.0 ? sum / total : 0.0;
}
} // namespace dsp_core
