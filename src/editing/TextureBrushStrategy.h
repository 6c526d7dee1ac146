/*
 * Declares the texture brush, a noise brush.
 */
#pragma once

#include "editing/NoiseBrushStrategy.h"

namespace transfer_function_editor::Services
{
// Fractal gradient noise.
class TextureBrushStrategy final : public NoiseBrushStrategy
{
public:
    // Without an argument, the generator comes from freshGenerator.
    explicit TextureBrushStrategy (std::mt19937 generator = freshGenerator());
    // Returns last - first + 1 values, one for each index.
    std::vector<double> generateNoise (int first, int last, const BrushParameters& parameters,
                                       int tableSize) override;
};
} // namespace transfer_function_editor::Services
