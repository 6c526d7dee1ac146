#include "editing/SprayBrushStrategy.h"

#include "dsp/GradientNoise.h"

#include <algorithm>
#include <cmath>

namespace transfer_function_editor::Services
{
SprayBrushStrategy::SprayBrushStrategy (std::mt19937 sourceGenerator)
    : NoiseBrushStrategy (0.25, std::move (sourceGenerator))
{
}

std::vector<double> SprayBrushStrategy::generateNoise (int first, int last, const BrushParameters& parameters,
                                                       int tableSize)
{
    const int count = std::max (last - first + 1, 0);
    std::vector<double> out ((size_t) count);
    if (count == 0 || tableSize < 2)
        return out;

    // A radius of 0 would make the noise frequency infinite: the smallest radius stands in for it.
    const double radius = std::max (parameters.radius, 1);

    double top = 25.6, base = 6.0, bottom = 0.025;
    if (radius <= 15.0)
        top = 128.0, base = 2.0, bottom = 8.0;
    else if (radius <= 30.0)
        top = 64.0, base = 4.0, bottom = 0.05;
    const double exponent = std::log2 (top / bottom) / std::log2 (base);
    const double lowestFrequency = bottom * parameters.noiseScale;
    const double phasePerCycle = 2.0 * M_PI * 2.0 / (tableSize - 1);
    const double noiseStep = parameters.noiseDetail * 0.01 * (100.0 / radius) * 8.0;

    // The phase increment at first + k: the frequency swings between bottom and top with the
    // fractal noise, spending most of its time near the two ends of the range.
    auto increment = [&] (int k)
    {
        const double v = std::clamp (dsp_core::fractalNoise (noiseStep * (first + k), (int) strokeSeed,
                                                             parameters.octaves, parameters.persistence),
                                     -0.3, 0.3);
        const double u = (v + 0.3) / 0.6;
        const double q = std::sqrt (2.0 * std::abs (u - 0.5));
        const double modulation = u < 0.5 ? 0.5 - 0.5 * q : 0.5 + 0.5 * q;
        return std::pow (base, exponent * modulation) * lowestFrequency * phasePerCycle;
    };

    // Phase 0 at the table centre, so every stroke leaves the centre sample alone.
    const int centre = tableSize / 2;
    std::vector<double> increments ((size_t) std::max (count, centre - first));
    for (size_t k = 0; k < increments.size(); ++k)
        increments[k] = increment ((int) k);

    double phase = 0.0;
    if (first < centre)
    {
        for (int k = 0; k < centre - first; ++k)
            phase -= increments[(size_t) k];
    }
    else if (first > centre)
    {
        phase = (first - centre) * increments[0];
    }

    const double amplitude = direction * parameters.noiseAmplitude;
    for (int k = 0; k < count; ++k)
    {
        out[(size_t) k] = std::sin (phase) * amplitude;
        phase += increments[(size_t) k];
    }
    return out;
}
} // namespace transfer_function_editor::Services
