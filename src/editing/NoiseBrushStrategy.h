#pragma once

#include "editing/IBrushStrategy.h"

#include <cstdint>
#include <random>
#include <vector>

namespace transfer_function_editor::Services
{
// Base of the brushes that add noise: each stroke draws a seed and a sign, builds one noise curve
// over the whole table and adds it under a Gaussian window, stronger with every continuing step.
class NoiseBrushStrategy : public IBrushStrategy
{
public:
    // The generator is the brush's source of stroke seeds; the default one is seeded from the
    // system's entropy source.
    explicit NoiseBrushStrategy (double intensityScale, std::mt19937 generator = freshGenerator());

    std::vector<BrushSample> computeSamples (int centreIndex, double targetValue, const SampleReader& read,
                                             const BrushParameters& parameters, int tableSize,
                                             std::optional<int> boundaryIndex) override;
    bool isDirectDraw() const override { return false; }
    void beginStroke() override;
    double advanceStroke() override;
    bool needsContinuousApplication() const override { return false; }
    void continuousTick (double) override { }
    void resetCache() override { }

    // The noise over indices first..last of a table of tableSize samples, for the current stroke.
    virtual std::vector<double> generateNoise (int first, int last, const BrushParameters& parameters,
                                               int tableSize) = 0;

    std::uint32_t getStrokeSeed() const { return strokeSeed; }
    int getDirection() const { return direction; }
    double getIntensity() const { return intensity; }

    static std::mt19937 freshGenerator();

protected:
    // Shifts a whole-table noise curve so that its zero crossing nearest the centre sits on it.
    static void centreOnZeroCrossing (std::vector<double>& noise, int tableSize);

    std::mt19937 generator;
    std::uint32_t strokeSeed = 0;
    int direction = 1;
    double intensity = 0.0;
    double speed = 0.0;
    double scale = 1.0;
    std::vector<double> noiseCache;
    int cachedTableSize = 0;
};

} // namespace transfer_function_editor::Services
