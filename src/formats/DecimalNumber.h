#pragma once

#include <juce_core/juce_core.h>

// Reading decimal numbers from text that comes from outside: what a user types into a value card,
// a host's text for a parameter, the numbers of a settings file.
namespace plugin_preset
{
// The text with the exponent of its leading number bounded: when the exponent has more significant
// digits than an int holds, they become the largest nine-digit exponent, so that the framework's
// string-to-double conversion (which sums the exponent's digits in an int without a bound: it reads
// "1e4294967295" as 0.1, and overflow is undefined) reads the number as infinite or zero, as the
// exponent's sign says. Anything else, and any text after the number, stays as it is.
juce::String withBoundedExponent (const juce::String& text);

// The leading number of the text as the framework reads it (white space, a sign, digits with one
// point, an exponent, "inf" and "nan"; unreadable text gives 0), its exponent bounded as above: a
// value past the range of a double is infinite, one below it 0.
double readDecimalNumber (const juce::String& text);
} // namespace plugin_preset
