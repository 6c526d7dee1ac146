#pragma once

#include "editing/IBrushStrategy.h"

#include <vector>

namespace transfer_function_editor::Services
{
// Smooths the curve toward a moving average of itself, harder the longer the stroke runs, and
// keeps working while the pointer stands still.
class RollerBrushStrategy final : public IBrushStrategy
{
public:
    std::vector<BrushSample> computeSamples (int centreIndex, double targetValue, const SampleReader& read,
                                             const BrushParameters& parameters, int tableSize,
                                             std::optional<int> boundaryIndex) override;
    bool isDirectDraw() const override { return false; }
    void beginStroke() override;
    double advanceStroke() override;
    bool needsContinuousApplication() const override { return true; }
    void continuousTick (double seconds) override;
    void resetCache() override;

    double getRollStrength() const { return rollStrength; }
    // The moving average the current stroke steps toward (empty until a step built it).
    const std::vector<double>& getAverageCache() const { return averageCache; }

    // cache[k] = mean of the 2h + 1 samples k - h .. k + h, h = int(0.3 radius); beyond the ends
    // the curve continues in lines whose slope per sample is limited to 0.1.
    static std::vector<double> movingAverage (const SampleReader& read, int tableSize, int radius);

private:
    double rollStrength = 0.0;
    double rollRate = 0.0;
    std::vector<double> averageCache;
    int cachedTableSize = 0;
};
} // namespace transfer_function_editor::Services
