#pragma once

#include "dsp/SplineAnchorPoint.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace dsp_core
{
// Outcome of a greedy spline fit. A failed fit has success false, no anchors and a message.
struct SplineFitResult
{
    bool success = false;
    std::vector<SplineAnchorPoint> anchors;
    double maxError = 0.0;
    int anchorCount = 0;
    juce::String message;
    double meanError = 0.0;
};
} // namespace dsp_core
