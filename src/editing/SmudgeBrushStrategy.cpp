/*
 * Builds the smudge brush's whole-table noise from the stroke seed. It draws uniform values scaled
 * by the signed amplitude, smooths them with a Gaussian and re-centres the result on a zero
 * crossing.
 */
#include "editing/SmudgeBrushStrategy.h"

#include <algorithm>
#include <cmath>

namespace transfer_function_editor::Services
{
SmudgeBrushStrategy::SmudgeBrushStrategy (std::mt19937 sourceGenerator)
    : NoiseBrushStrategy (1.0, std::move (sourceGenerator))
{
}

std::vector<double> SmudgeBrushStrategy::generateNoise (int first, int last,
                                                        const BrushParameters& parameters, int tableSize)
{
    const int count = std::max (last - first + 1, 0);
    std::vector<double> raw ((size_t) count);
    if (count == 0)
        return raw;

    // 53-bit uniform values in [0, 1) from pairs of 32-bit draws of the stroke's own generator.
    std::mt19937 strokeGenerator (strokeSeed);
    // Seeding from strokeSeed makes every rebuild within one stroke give the same noise.
    const double amplitude = direction * parameters.noiseAmplitude;
    for (auto& value : raw)
    {
        const double d1 = (double) strokeGenerator();
        const double d2 = (double) strokeGenerator();
        const double u = (d2 * 2097152.0 + std::floor (d1 / 2048.0)) / 9007199254740992.0;
        value = (2.0 * u - 1.0) * amplitude;
    }

    // sigma is at least 1. With radius 50 and noiseDetail 0.5 it is 5 and the reach is 15, capped
    // at count so a weight index never runs past the table.
    const double sigma = std::max (parameters.radius * parameters.noiseDetail * 0.2, 1.0);
    const int reach = std::min ((int) (3.0 * sigma), count);
    std::vector<double> weights ((size_t) reach + 1);
    for (int j = 0; j <= reach; ++j)
        weights[(size_t) j] = std::exp (-(double) j * j / (2.0 * sigma * sigma));

    std::vector<double> out ((size_t) count);
    for (int k = 0; k < count; ++k)
    {
        const int from = std::max (k - reach, 0);
        const int to = std::min (k + reach, count - 1);
        double sum = 0.0, weightSum = 0.0;
        for (int j = from; j <= to; ++j)
        {
            const double w = weights[(size_t) std::abs (j - k)];
            sum += w * raw[(size_t) j];
            weightSum += w;
        }
        // Dividing by the weights actually used keeps samples near the ends at full scale where
        // the window is cut off.
        out[(size_t) k] = sum / weightSum;
    }

    centreOnZeroCrossing (out, tableSize);
    return out;
}
} // namespace transfer_function_editor::Services
