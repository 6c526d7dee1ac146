/*
 * Generates texture-brush offsets: fractal gradient noise for each table index from first to last,
 * scaled by stroke direction and amplitude, then given to centreOnZeroCrossing from the base
 * class.
 */
#include "editing/TextureBrushStrategy.h"

#include "dsp/GradientNoise.h"

#include <algorithm>

namespace transfer_function_editor::Services
{
// The spray brush passes 0.25 to the base here.
TextureBrushStrategy::TextureBrushStrategy (std::mt19937 sourceGenerator)
    : NoiseBrushStrategy (1.0, std::move (sourceGenerator))
{
}

std::vector<double> TextureBrushStrategy::generateNoise (int first, int last,
                                                         const BrushParameters& parameters, int tableSize)
{
    // When last < first, the count is clamped to 0 and an empty vector is returned.
    const int count = std::max (last - first + 1, 0);
    std::vector<double> out ((size_t) count);

    // A radius of 0 would make the noise frequency infinite: the smallest radius stands in for it.
    const double step = (100.0 / std::max (parameters.radius, 1)) * (parameters.noiseDetail * 0.01);
    const double amplitude = direction * parameters.noiseAmplitude;
    // Noise is sampled at the absolute index first + k with the stroke seed, so overlapping ranges
    // in one stroke get matching values; radius 50 with detail 100 gives step 2.
    for (int k = 0; k < count; ++k)
        out[(size_t) k] = dsp_core::fractalNoise (step * (first + k), (int) strokeSeed, parameters.octaves,
                                                  parameters.persistence)
                          * amplitude;

    centreOnZeroCrossing (out, tableSize);
    return out;
}
} // namespace transfer_function_editor::Services
