#pragma once

#include <juce_core/juce_core.h>

namespace Service
{
// The signed-in user's profile.
struct ProfileResult
{
    juce::String handle; // public handle; empty on error
    int httpStatus = 0;  // 0 when there was no reply
    juce::String error;  // empty on success
};
} // namespace Service
