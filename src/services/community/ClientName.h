#pragma once

#include <juce_core/juce_core.h>

namespace Service
{
// The device name sent with a device sign-in: the product name, then " · " and the computer name
// when there is one, cut to 120 characters.
juce::String composeClientName (const juce::String& productName, const juce::String& computerName);
} // namespace Service
