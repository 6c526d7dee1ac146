#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace kxd::update_check
{
// One dot-separated part of a version read the way C's atoi reads text (leading white space, an
// optional sign, the digits up to the first other character, 0 without any), except that a number
// too long for 64 bits stays at the largest value instead of overflowing.
std::int64_t readVersionPart (const juce::String& part);

// True when `candidate` is a later version than `current`: parts compared left to right as
// numbers, a missing part counting 0, so 1.2.10 follows 1.2.4, 1.2 equals 1.2.0 and 1.3-beta
// equals 1.3.
bool isNewerVersion (const juce::String& candidate, const juce::String& current);
} // namespace kxd::update_check
