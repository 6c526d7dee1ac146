/*
 * Holds the stroke state shared by noise brushes. beginStroke draws a seed and a sign and resets
 * the intensity and the cache, and advanceStroke raises the intensity. computeSamples builds the
 * subclass's noise over the whole table once per stroke and adds it, weighted, to each sample in
 * the brush window.
 */
#include "editing/NoiseBrushStrategy.h"

#include "dsp/CurveTransforms.h"
#include "editing/BrushKernel.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace transfer_function_editor::Services
{
NoiseBrushStrategy::NoiseBrushStrategy (double intensityScale, std::mt19937 sourceGenerator)
    : generator (std::move (sourceGenerator))
    , scale (intensityScale)
{
}

std::mt19937 NoiseBrushStrategy::freshGenerator()
{
    std::random_device entropy;
    return std::mt19937 (entropy());
}

void NoiseBrushStrategy::beginStroke()
{
    // Without a build-up rate from an earlier step, speed defaults to 0.005. With scale 1 the
    // intensity then starts at 0.005 and reaches its 0.1 cap after about 19 advanceStroke calls.
    if (speed == 0.0)
        speed = 0.005;
    intensity = speed * scale;

    strokeSeed = (std::uint32_t) generator();
    // The sign comes from the top bit of a second draw.
    direction = (std::int32_t) generator() < 0 ? 1 : -1;

    noiseCache.clear();
    cachedTableSize = 0;
}

double NoiseBrushStrategy::advanceStroke()
{
    intensity = std::min (intensity + scale * speed, 0.1 * scale);
    return intensity;
}

std::vector<BrushSample> NoiseBrushStrategy::computeSamples (int centreIndex, double,
                                                             const SampleReader& read,
                                                             const BrushParameters& parameters, int tableSize,
                                                             std::optional<int> boundaryIndex)
{
    if (parameters.buildUpRate > 0.0)
    {
        speed = parameters.buildUpRate;
        // Only on a stroke's first step, before its noise exists, does the build-up rate reset the
        // intensity; later steps change only the speed.
        if (noiseCache.empty())
            intensity = parameters.buildUpRate * scale;
    }

    // resetCache does nothing here, so the noise is rebuilt only after beginStroke or when the
    // table size changes.
    if (noiseCache.empty() || cachedTableSize != tableSize)
    {
        noiseCache = generateNoise (0, tableSize - 1, parameters, tableSize);
        cachedTableSize = tableSize;
    }

    std::vector<BrushSample> samples;
    const auto window = brushWindow (centreIndex, parameters.radius, tableSize, boundaryIndex);
    for (int i = window.start; i <= window.end; ++i)
    {
        const double w = gaussianFalloff (std::abs (i - centreIndex), parameters.radius, parameters.sigma);
        if (w < kMinimumBrushWeight)
            continue;

        const double moved = read (i) + w * intensity * noiseCache[(size_t) i];
        samples.push_back ({ i, std::clamp (moved, -1.0, 1.0), w });
    }
    return samples;
}

void NoiseBrushStrategy::centreOnZeroCrossing (std::vector<double>& noise, int tableSize)
{
    if ((int) noise.size() == tableSize)
        dsp_core::centerNearestZeroCrossing (noise, tableSize);
}
} // namespace transfer_function_editor::Services
