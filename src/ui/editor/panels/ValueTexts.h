#pragma once

#include <juce_core/juce_core.h>

// The value texts of the option rows' number boxes, each installed as a box's formatter. Rounding
// is to the nearest integer with halves to the even neighbour unless a function says otherwise.
namespace ui_panels
{
// Milliseconds below 1000 (halves away from zero), else seconds with one decimal; the unrounded
// value decides, so 999.6 shows "1000 ms".
juce::String formatEnvelopeTime (double milliseconds);
// "Off" below 1 Hz, else whole hertz (halves away from zero).
juce::String formatHighPassFrequency (double hertz);
// Three decimals below 0.1 Hz, two below 10 Hz, one above.
juce::String formatLfoRate (double hertz);
// Whole degrees, signed when positive.
juce::String formatLfoPhase (double degrees);
// A 0..1 amount as a whole percentage.
juce::String formatUnitPercent (double amount);
juce::String formatPercent (double percent);
// Hertz below 1000, else kilohertz with one decimal.
juce::String formatFrequency (double hertz);
// One decimal with an explicit sign; exactly 0 is "0.0 dB".
juce::String formatSignedDecibels (double decibels);
// The low shelf's position within its 0.015..0.5 range as a percentage.
juce::String formatLowShelfPosition (double position);
juce::String formatTwoDecimals (double value);
// A -1..1 amount as a signed whole percentage.
juce::String formatSignedPercent (double amount);
juce::String formatSurgeTime (double milliseconds);
} // namespace ui_panels
