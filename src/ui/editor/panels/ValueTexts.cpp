/*
 * Turns parameter values into the short texts shown in number boxes. Each function is pure and
 * depends only on its argument; the choice of units and decimals is made from the unrounded value.
 */
#include "ui/editor/panels/ValueTexts.h"

#include <algorithm>
#include <cmath>

namespace ui_panels
{
namespace
{
// The default rounding mode takes halves to the even neighbour.
long long roundToEven (double value)
{
    // With the default mode 2.5 gives 2 and 3.5 gives 4.
    return (long long) std::nearbyint (value);
}

long long roundAwayFromZero (double value)
{
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
    return (long long) std::round (value);
}

juce::String withDecimals (double value, int decimals)
{
    return juce::String (value, decimals);
}

constexpr double lowShelfMinimum = 0.015;
constexpr double lowShelfMaximum = 0.5;
} // namespace

juce::String formatEnvelopeTime (double milliseconds)
{
    // 1500 gives "1.5 s", and 999.4 gives "999 ms".
    if (milliseconds < 1000.0)
        return juce::String (roundAwayFromZero (milliseconds)) + " ms";
    return withDecimals (milliseconds / 1000.0, 1) + " s";
}

juce::String formatHighPassFrequency (double hertz)
{
    if (hertz < 1.0)
        return "Off";
    return juce::String (roundAwayFromZero (hertz)) + " Hz";
}

juce::String formatLfoRate (double hertz)
{
    // 0.05 shows as "0.050 Hz", 2.5 as "2.50 Hz" and 10 as "10.0 Hz".
    const auto decimals = hertz < 0.1 ? 3 : (hertz < 10.0 ? 2 : 1);
    return withDecimals (hertz, decimals) + " Hz";
}

juce::String formatLfoPhase (double degrees)
{
    const auto rounded = roundToEven (degrees);
    // Only a positive value gets a "+"; a negative one carries its own minus, and -0.4 rounds to
    // 0, which shows unsigned.
    return (rounded > 0 ? "+" : "") + juce::String (rounded)
           + juce::String (juce::CharPointer_UTF8 ("\xc2\xb0"));
}

juce::String formatUnitPercent (double amount)
{
    return juce::String (roundToEven (amount * 100.0)) + " %";
}

juce::String formatPercent (double percent)
{
    return juce::String (roundToEven (percent)) + " %";
}

juce::String formatFrequency (double hertz)
{
    if (hertz >= 1000.0)
        return withDecimals (hertz / 1000.0, 1) + " kHz";
    // The unrounded value picks the unit, so 999.6 shows as "1000 Hz", not "1.0 kHz".
    return juce::String (roundToEven (hertz)) + " Hz";
}

juce::String formatSignedDecibels (double decibels)
{
    if (decibels > 0.0)
        return "+" + withDecimals (decibels, 1) + " dB";
    if (decibels < 0.0)
        return "-" + withDecimals (-decibels, 1) + " dB";
    return "0.0 dB";
}

juce::String formatLowShelfPosition (double position)
{
    const auto clamped = std::clamp (position, lowShelfMinimum, lowShelfMaximum);
    // Position 0.2575 gives (0.2425 / 0.485) × 100 = 50, shown as "50 %"; 0.6 clamps to 0.5 and
    // shows as "100 %".
    const auto percent = (clamped - lowShelfMinimum) / (lowShelfMaximum - lowShelfMinimum) * 100.0;
    return juce::String (roundToEven (percent)) + " %";
}

juce::String formatTwoDecimals (double value)
{
    return withDecimals (value, 2);
}

juce::String formatSignedPercent (double amount)
{
    const auto percent = roundToEven (amount * 100.0);
    // Zero takes the "+", so 0 shows as "+0 %".
    return (percent >= 0 ? "+" : "") + juce::String (percent) + " %";
}

juce::String formatSurgeTime (double milliseconds)
{
    return withDecimals (milliseconds, 2) + " ms";
}
} // namespace ui_panels
