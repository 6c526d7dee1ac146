#pragma once

#include "editing/BrushParameters.h"

#include <functional>
#include <optional>
#include <vector>

namespace transfer_function_editor::Services
{
// One sample a brush step writes.
struct BrushSample
{
    int index = 0;
    double newValue = 0.0;
    double weight = 0.0;
};

using SampleReader = std::function<double (int)>;

// Decides which samples of a lane table one paint step writes, and their new values. A strategy
// may keep state across the steps of a stroke, from beginStroke to the next beginStroke.
class IBrushStrategy
{
public:
    virtual ~IBrushStrategy() = default;

    // The samples around the centre index, read through the reader. With a boundary index the
    // window stops short of it on the centre's side (odd-symmetric lanes keep the centre sample
    // to the mirrored half).
    virtual std::vector<BrushSample> computeSamples (int centreIndex, double targetValue,
                                                     const SampleReader& read,
                                                     const BrushParameters& parameters, int tableSize,
                                                     std::optional<int> boundaryIndex) = 0;

    // A direct-draw brush bridges the gap between two stroke steps with a straight line.
    virtual bool isDirectDraw() const = 0;
    virtual void beginStroke() = 0;
    // Called for every continuing step; returns the brush's current strength.
    virtual double advanceStroke() = 0;
    // True when the brush keeps working while the pointer stands still.
    virtual bool needsContinuousApplication() const = 0;
    virtual void continuousTick (double seconds) = 0;
    virtual void resetCache() = 0;
};
} // namespace transfer_function_editor::Services
