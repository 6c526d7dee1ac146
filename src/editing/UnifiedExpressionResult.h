#pragma once

#include <juce_core/juce_core.h>

namespace transfer_function_editor
{
// Outcome of applying a lane expression: the message says why it failed, in words for the user.
struct UnifiedExpressionResult
{
    bool success = false;
    juce::String errorMessage; // empty on success
};
} // namespace transfer_function_editor
