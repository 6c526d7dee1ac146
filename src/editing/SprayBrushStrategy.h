#pragma once

#include "editing/NoiseBrushStrategy.h"

namespace transfer_function_editor::Services
{
// A sine whose frequency wanders with fractal noise, phase 0 at the table centre.
class SprayBrushStrategy final : public NoiseBrushStrategy
{
public:
    explicit SprayBrushStrategy (std::mt19937 generator = freshGenerator());
    std::vector<double> generateNoise (int first, int last, const BrushParameters& parameters,
                                       int tableSize) override;
};
} // namespace transfer_function_editor::Services
