#pragma once

#include "editing/IBrushStrategy.h"

namespace transfer_function_editor::Services
{
// Draws toward the pointer value under a falloff kernel; fast drags are bridged with lines.
class StandardBrushStrategy final : public IBrushStrategy
{
public:
    std::vector<BrushSample> computeSamples (int centreIndex, double targetValue, const SampleReader& read,
                                             const BrushParameters& parameters, int tableSize,
                                             std::optional<int> boundaryIndex) override;
    bool isDirectDraw() const override { return true; }
    void beginStroke() override { }
    double advanceStroke() override { return 0.0; }
    bool needsContinuousApplication() const override { return false; }
    void continuousTick (double) override { }
    void resetCache() override { }
};
} // namespace transfer_function_editor::Services
