#include "editing/RollerBrushStrategy.h"

#include "editing/BrushKernel.h"

#include <algorithm>
#include <cstdlib>

namespace transfer_function_editor::Services
{
std::vector<double> RollerBrushStrategy::movingAverage (const SampleReader& read, int tableSize, int radius)
{
    const int n = std::max (tableSize, 0);
    std::vector<double> average ((size_t) n);
    if (n == 0)
        return average;

    // A huge radius from stored settings must not make the padding huge: beyond n samples on either
    // side the continuation lines only add more of the same.
    const int h = std::clamp ((int) (0.3 * radius), 0, n);

    std::vector<double> padded ((size_t) (n + 2 * h));
    for (int k = 0; k < n; ++k)
        padded[(size_t) (k + h)] = read (k);

    const double first = padded[(size_t) h];
    const double last = padded[(size_t) (h + n - 1)];
    const double startSlope = n > 1 ? std::clamp (padded[(size_t) h + 1] - first, -0.1, 0.1) : 0.0;
    const double endSlope = n > 1 ? std::clamp (last - padded[(size_t) (h + n - 2)], -0.1, 0.1) : 0.0;
    for (int k = 1; k <= h; ++k)
    {
        padded[(size_t) (h - k)] = first - k * startSlope;
        padded[(size_t) (h + n - 1 + k)] = last + k * endSlope;
    }

    // Without a window the average is the curve itself, exactly: a roller that cannot smooth must
    // not change a single bit.
    if (h == 0)
    {
        std::copy (padded.begin(), padded.end(), average.begin());
        return average;
    }

    // A running sum, corrected from scratch now and then so that rounding cannot drift.
    const int width = 2 * h + 1;
    double sum = 0.0;
    for (int k = 0; k < width; ++k)
        sum += padded[(size_t) k];
    for (int k = 0; k < n; ++k)
    {
        if (k > 0)
        {
            if (k % 1024 == 0)
            {
                sum = 0.0;
                for (int j = k; j < k + width; ++j)
                    sum += padded[(size_t) j];
            }
            else
            {
                sum += padded[(size_t) (k + width - 1)] - padded[(size_t) (k - 1)];
            }
        }
        average[(size_t) k] = sum / width;
    }
    return average;
}

void RollerBrushStrategy::beginStroke()
{
    if (rollRate == 0.0)
        rollRate = 0.15;
    rollStrength = 0.5;
    resetCache();
}

double RollerBrushStrategy::advanceStroke()
{
    rollStrength = std::min (rollStrength + rollRate, 1.0);
    return rollStrength;
}

void RollerBrushStrategy::continuousTick (double)
{
    // The curve has moved toward the old average: average it afresh.
    resetCache();
    rollStrength = std::min (rollStrength + 0.03, 1.0);
}

void RollerBrushStrategy::resetCache()
{
    averageCache.clear();
    cachedTableSize = 0;
}

std::vector<BrushSample> RollerBrushStrategy::computeSamples (int centreIndex, double,
                                                              const SampleReader& read,
                                                              const BrushParameters& parameters,
                                                              int tableSize, std::optional<int> boundaryIndex)
{
    if (averageCache.empty() || cachedTableSize != tableSize)
    {
        averageCache = movingAverage (read, tableSize, parameters.radius);
        cachedTableSize = tableSize;
    }

    std::vector<BrushSample> samples;
    const auto window = brushWindow (centreIndex, parameters.radius, tableSize, boundaryIndex);
    const int half = parameters.radius / 2;
    for (int i = window.start; i <= window.end; ++i)
    {
        const double w = gaussianFalloff (std::abs (i - centreIndex), parameters.radius, parameters.sigma);
        if (w < kMinimumBrushWeight)
            continue;

        // Near the table ends the roller fades out, so the ends are not dragged toward the average.
        double edge = 1.0;
        if (half > 0)
        {
            const double distanceToEnd = (double) std::min (i, tableSize - 1 - i) / half;
            if (distanceToEnd < 1.0)
                edge = distanceToEnd;
        }

        const double old = read (i);
        const double moved =
            old + parameters.strength * rollStrength * w * edge * (averageCache[(size_t) i] - old);
        samples.push_back ({ i, std::clamp (moved, -1.0, 1.0), w });
    }
    return samples;
}
} // namespace transfer_function_editor::Services
