#pragma once

#include "editing/IBrushStrategy.h"

#include <optional>
#include <vector>

namespace transfer_function_editor::Services
{
// The inclusive index range a brush works on.
struct BrushWindow
{
    int start = 0;
    int end = -1;
};

// [centre - radius, centre + radius] inside the table; a boundary index on either side of the
// centre stops the window one sample short of it.
BrushWindow brushWindow (int centreIndex, int radius, int tableSize, std::optional<int> boundaryIndex);

// exp(-(d/r)^2 / (2 sigma^2)); with radius 0 (or no width) 1 at distance 0 and 0 elsewhere.
double gaussianFalloff (int distance, int radius, double sigma);

// The weight of one falloff shape (BrushFalloff) at a distance; a shape above Triangle weighs 0.
double falloffWeight (std::uint8_t falloff, int distance, int radius, double sigma);

// Samples below this weight are left alone by every brush.
inline constexpr double kMinimumBrushWeight = 0.001;

// The Standard brush: each sample of the window moves toward the target by its falloff weight.
std::vector<BrushSample> computeFalloffSamples (int centreIndex, double targetValue, const SampleReader& read,
                                                const BrushParameters& parameters, int tableSize,
                                                std::optional<int> boundaryIndex);
} // namespace transfer_function_editor::Services
