/*
 * Noise brush at intensity scale 1 whose stroke noise is seeded uniform random values, smoothed
 * with a Gaussian and re-centred.
 */
#pragma once

#include "editing/NoiseBrushStrategy.h"

namespace transfer_function_editor::Services
{
// Uniform noise smoothed with a Gaussian.
class SmudgeBrushStrategy final : public NoiseBrushStrategy
{
public:
    explicit SmudgeBrushStrategy (std::mt19937 generator = freshGenerator());
    std::vector<double> generateNoise (int first, int last, const BrushParameters& parameters,
                                       int tableSize) override;
};
} // namespace transfer_function_editor::Services
