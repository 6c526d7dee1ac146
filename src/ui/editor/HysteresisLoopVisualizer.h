#pragma once

#include "dsp/pipeline/HysteresisModel.h"

#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace kxd
{
// The hysteresis loop the current transfer function produces: a test sine driven through a model of
// the editor's own (the shaper's hysteresis model, prepared as the shaper prepares its channels) with
// the displayed table as its curve, the input and output pairs recorded. It draws nothing: the editor
// hands the points to the curve display. Message thread only.
class HysteresisLoopVisualizer
{
public:
    static constexpr double modelSampleRate = 192000.0;
    static constexpr int samplesPerPeriod = 384; // 500 Hz at the model's rate
    static constexpr int warmUpSamples = 7 * samplesPerPeriod;
    static constexpr int recordedSamples = 2 * samplesPerPeriod;
    // Outputs whose peak stays below this are left unscaled, so silence does not blow up into noise.
    static constexpr double minimumPeak = 1e-6;

    // The table is not owned; it must outlive this object or be replaced first. Null means no source.
    HysteresisLoopVisualizer (const double* table = nullptr, int size = 0,
                              const std::atomic<std::uint64_t>* version = nullptr);

    HysteresisLoopVisualizer (const HysteresisLoopVisualizer&) = delete;
    HysteresisLoopVisualizer& operator= (const HysteresisLoopVisualizer&) = delete;

    // Replaces the source when any of the three values differs.
    void setSource (const double* newTable, int newSize, const std::atomic<std::uint64_t>* newVersion);
    const double* getTable() const noexcept { return table; }
    int getTableSize() const noexcept { return tableSize; }
    // Kept with the table for its owner, who decides from it when to recompute.
    const std::atomic<std::uint64_t>* getTableVersion() const noexcept { return tableVersion; }

    // The loop for a width (clamped to [0, 1] by the model): outputs normalised by their peak |y|.
    // Empty without a source. The width ramps inside the warm-up, so the same width twice over an
    // unchanged table gives the same points.
    const std::vector<juce::Point<double>>& computeLoop (double width);
    const std::vector<juce::Point<double>>& getPoints() const noexcept { return points; }

private:
    bool hasSource() const noexcept { return table != nullptr && tableSize > 1; }
    double valueAt (double input) const;
    double slopeAt (double input) const;

    const double* table = nullptr;
    int tableSize = 0;
    const std::atomic<std::uint64_t>* tableVersion = nullptr;
    dsp_core::audio_pipeline::HysteresisModel model;
    std::vector<juce::Point<double>> points;
};
} // namespace kxd
