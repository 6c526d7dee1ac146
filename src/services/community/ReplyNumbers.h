#pragma once

#include <juce_core/juce_core.h>

namespace Service
{
// The numbers of a service reply. A reply may hold any number (1e300, text that reads as NaN, an
// integer past 32 bits), and converting one past an integer's range is undefined: they are read at
// full width and limited before they become integers.

// The property `key` of a reply's object: a JSON number as it is, text as the saturating decimal
// reader reads it (the framework's own conversion of text wraps long exponents around), true and
// false as 1 and 0, anything else (missing, null, an object) 0. May be infinite or NaN.
double numberOf (const juce::var& object, const char* key);

// The number as an int, truncated toward zero as a plain conversion would: NaN gives 0, and what
// lies past the int range (the infinities included) its nearest end.
int intOf (const juce::var& object, const char* key);

// The same for 64 bits; JSON integers are kept exactly.
juce::int64 int64Of (const juce::var& object, const char* key);
} // namespace Service
