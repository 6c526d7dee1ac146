/*
 * Holds the fixed texts and number-box settings of the character controls, and formats the dial
 * tooltips from a dial's value.
 */
#include "ui/editor/tone/CharacterTexts.h"

#include "ui/editor/panels/ValueTexts.h"
#include "ui/editor/tone/ToneStageTexts.h"

namespace ui_panels::character
{
const std::array<OverflowItem, 5>& overflowItems()
{
    // Ids run 1..5 so that each id is the overflow mode plus 1; Surge's id 5 matches surgeMode 4.
    static const std::array<OverflowItem, 5> items { {
        { "Hard", 1, "" },
        { "Soft", 2, "" },
        { "Linear", 3, "Lin" },
        { "Mirror", 4, "Mir" },
        { "Surge", 5, "Sur" },
    } };
    return items;
}

const char* const overflowTooltip =
    "Clipping / out-of-range behaviour.\n"
    "Hard: hard clamp at the curve edges.\n"
    "Soft: soft-clip the input before waveshaping.\n"
    "Linear: extrapolate beyond the edges using the edge slope.\n"
    "Mirror: reflect the curve back at the edges.\n"
    "Surge: linear extrapolation that decays to clamp (set the time in Surge).";

const char* const hysteresisTooltip =
    "Enable magnetic hysteresis simulation to emulate the sound of tape machines and transformers.";

juce::String biasTooltip (double bias)
{
    // The value is scaled to percent and rounded to an int. %+d always prints a sign, so 0.5 gives
    // "Bias: +50 %" and -0.5 gives "Bias: -50 %".
    return juce::String::formatted ("Bias: %+d %%", tone::roundHalfEven (bias * 100.0));
}

juce::String coercivityTooltip (double width)
{
    // A width of 0.25 gives "Hysteresis Loop Width: 25 %".
    return juce::String::formatted ("Hysteresis Loop Width: %d %%", tone::roundHalfEven (width * 100.0));
}

const std::array<BoxEntry, boxCount>& boxEntries()
{
    // Entries must stay in Box enum order, because the panels index this array by Box. Each row
    // holds the label, minimum, maximum, initial value, widest sample, tooltip and formatter.
    static const std::array<BoxEntry, boxCount> entries { {
        { "Coercivity", 0.0, 1.0, 0.5, "100 %", "Hysteresis loop width.", formatUnitPercent },
        { "Bias", -1.0, 1.0, 0.0, "-100 %",
          "DC bias before clipping. Creates assymetric distortion with even harmonics", formatSignedPercent },
        { "Surge", 0.0, 2.0, 1.0, "2.00 ms", "Surge time. Active only when Overflow = Surge.",
          formatSurgeTime },
    } };
    return entries;
}
} // namespace ui_panels::character
