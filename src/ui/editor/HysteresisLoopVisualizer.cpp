/*
 * Turns a borrowed table into the curve and slope callbacks of a hysteresis model, then records a
 * sine run through that model as input and output points. The constructor installs both callbacks,
 * and they read whatever table setSource last gave. computeLoop resets the model, warms it up for
 * seven periods and records the next two.
 */
#include "ui/editor/HysteresisLoopVisualizer.h"

#include <algorithm>
#include <cmath>

namespace kxd
{
HysteresisLoopVisualizer::HysteresisLoopVisualizer (const double* sourceTable, int size,
                                                    const std::atomic<std::uint64_t>* version)
    : table (sourceTable)
    , tableSize (size)
    , tableVersion (version)
{
    model.prepare (modelSampleRate);
    model.setTransferFunction ([this] (double v) { return valueAt (v); });
    model.setTransferSlope ([this] (double v) { return slopeAt (v); });
    points.reserve ((size_t) recordedSamples);
}

void HysteresisLoopVisualizer::setSource (const double* newTable, int newSize,
                                          const std::atomic<std::uint64_t>* newVersion)
{
    if (newTable == table && newSize == tableSize && newVersion == tableVersion)
        return;
    table = newTable;
    tableSize = newSize;
    tableVersion = newVersion;
}

double HysteresisLoopVisualizer::valueAt (double input) const
{
    if (!hasSource())
        return 0.0;
    const auto last = tableSize - 1;
    // Maps inputs -1..1 onto table positions 0..last. With 5 entries, an input of 0 gives position
    // 2, so the value is exactly table[2]; an input of 1 gives index last and t 0.
    const auto position = (std::clamp (input, -1.0, 1.0) + 1.0) * 0.5 * last;
    const auto index = std::min ((int) std::floor (position), last);
    const auto t = position - index;
    return (1.0 - t) * table[index] + t * table[std::min (last, index + 1)];
}

double HysteresisLoopVisualizer::slopeAt (double input) const
{
    if (!hasSource())
        return 0.0;
    const auto last = tableSize - 1;
    // The slope is a central difference over the neighbours of the entry at or below the input. At
    // either end of the table it becomes a one-sided difference over a single step.
    const auto base =
        std::clamp ((int) std::floor ((std::clamp (input, -1.0, 1.0) + 1.0) * 0.5 * last), 0, last);
    const auto lo = std::max (base - 1, 0);
    const auto hi = std::min (base + 1, last);
    if (lo == hi)
        return 0.0;
    // Table steps are 2 / (n - 1) apart in input units.
    return (table[hi] - table[lo]) / ((hi - lo) * 2.0 / last);
}

const std::vector<juce::Point<double>>& HysteresisLoopVisualizer::computeLoop (double width)
{
    points.clear();
    if (!hasSource())
        return points;

    // Each loop starts demagnetised; the width's ramp is left running so that it settles inside
    // the warm-up rather than restarting with every loop.
    model.clearState();
    model.setLoopWidth (width);

    constexpr auto phaseStep = juce::MathConstants<double>::twoPi / samplesPerPeriod;
    for (int i = 0; i < warmUpSamples; ++i)
        model.processSample (std::sin (i * phaseStep));

    double peak = 0.0;
    for (int i = 0; i < recordedSamples; ++i)
    {
        // Recording continues the warm-up's phase rather than restarting at zero, so the first
        // point follows on from the settled state.
        const auto x = std::sin ((i + warmUpSamples) * phaseStep);
        const auto y = model.processSample (x);
        points.push_back ({ x, y });
        peak = std::max (peak, std::abs (y));
    }

    // Scaling by the peak puts every output within [-1, 1].
    if (peak > minimumPeak)
        for (auto& p : points)
            p.y /= peak;
    return points;
}
} // namespace kxd
