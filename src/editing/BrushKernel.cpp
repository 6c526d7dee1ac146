/*
 * Computes the window a brush covers, the falloff weights over distance and, for the Standard
 * brush, the blended sample values. brushWindow limits the span to the table and to a boundary.
 * falloffWeight maps each distance to a weight. computeFalloffSamples walks the window and skips
 * samples whose weight is below kMinimumBrushWeight.
 */
#include "editing/BrushKernel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace transfer_function_editor::Services
{
BrushWindow brushWindow (int centreIndex, int radius, int tableSize, std::optional<int> boundaryIndex)
{
    // Centre 10, radius 5 and size 100 give [5, 15]; a boundary at 12 then cuts the end to 11. A
    // boundary equal to the centre changes nothing.
    BrushWindow window { std::max (centreIndex - radius, 0), std::min (centreIndex + radius, tableSize - 1) };
    if (boundaryIndex.has_value())
    {
        const int b = *boundaryIndex;
        if (centreIndex < b && b - 1 < window.end)
            window.end = b - 1;
        else if (b < centreIndex && window.start < b + 1)
            window.start = b + 1;
    }
    return window;
}

double gaussianFalloff (int distance, int radius, double sigma)
{
    // The negated test also sends a NaN sigma to this case.
    if (radius <= 0 || !(sigma > 0.0))
        return distance == 0 ? 1.0 : 0.0;

    const double relative = (double) distance / radius;
    return std::exp (-(relative * relative) / (2.0 * sigma * sigma));
}

double falloffWeight (std::uint8_t falloff, int distance, int radius, double sigma)
{
    const auto shape = static_cast<BrushFalloff> (falloff);
    if (shape == BrushFalloff::Gaussian)
        return gaussianFalloff (distance, radius, sigma);
    if (falloff > static_cast<std::uint8_t> (BrushFalloff::Triangle))
        return 0.0;
    if (radius <= 0)
        return distance == 0 ? 1.0 : 0.0;
    if (distance > radius)
        return 0.0;

    // Gaussian has no cutoff beyond the radius, and only the window limits its reach. Hamming
    // keeps 0.08 at the edge, while Hann and Triangle reach 0 there.
    const double relative = (double) distance / radius;
    switch (shape)
    {
        case BrushFalloff::Hamming:
            return 0.54 + 0.46 * std::cos (M_PI * relative);
        case BrushFalloff::Hann:
            return 0.5 * (1.0 + std::cos (M_PI * relative));
        default:
            return 1.0 - relative;
    }
}

std::vector<BrushSample> computeFalloffSamples (int centreIndex, double targetValue, const SampleReader& read,
                                                const BrushParameters& parameters, int tableSize,
                                                std::optional<int> boundaryIndex)
{
    std::vector<BrushSample> samples;
    if (parameters.falloff > static_cast<std::uint8_t> (BrushFalloff::Triangle))
        return samples;

    const auto window = brushWindow (centreIndex, parameters.radius, tableSize, boundaryIndex);
    // The window can be empty, with end below start, hence the floor at zero.
    samples.reserve ((size_t) std::max (window.end - window.start + 1, 0));
    for (int i = window.start; i <= window.end; ++i)
    {
        const double w = falloffWeight (parameters.falloff, std::abs (i - centreIndex), parameters.radius,
                                        parameters.sigma);
        if (w < kMinimumBrushWeight)
            continue;

        // With a current value of 0.2, a target of 1.0 and a weight of 0.5, the new value is 0.6.
        samples.push_back ({ i, read (i) * (1.0 - w) + w * targetValue, w });
    }
    return samples;
}
} // namespace transfer_function_editor::Services
