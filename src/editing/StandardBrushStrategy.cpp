/*
 * Makes the standard brush a thin wrapper over the shared falloff kernel.
 */
#include "editing/StandardBrushStrategy.h"

#include "editing/BrushKernel.h"

namespace transfer_function_editor::Services
{
// Every argument is passed straight to computeFalloffSamples; the header's other hooks do nothing,
// so the samples depend only on these arguments.
std::vector<BrushSample> StandardBrushStrategy::computeSamples (int centreIndex, double targetValue,
                                                                const SampleReader& read,
                                                                const BrushParameters& parameters,
                                                                int tableSize,
                                                                std::optional<int> boundaryIndex)
{
    return computeFalloffSamples (centreIndex, targetValue, read, parameters, tableSize, boundaryIndex);
}
} // namespace transfer_function_editor::Services
