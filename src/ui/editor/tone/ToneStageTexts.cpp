/*
 * Maps a stored tone type to what the tone panels show: the type menu, the dial pair, which option
 * boxes appear and the dial tooltip texts. Each is a plain function of the type number, so callers
 * can simply ask again after a type change. The Box enum indexes boxEntries, whose rows hold each
 * box's range, default and formatter, and optionVisibilityFor decides which of those boxes a type
 * shows.
 */
#include "ui/editor/tone/ToneStageTexts.h"

#include "ui/editor/panels/ValueTexts.h"

#include <cmath>

namespace ui_panels::tone
{
const std::array<TypeItem, 10>& typeItems()
{
    // Built once on first call and returned by reference. Hysteresis has no item, so it can be
    // stored but never picked here. Off (0) gets id 1 and Impulse Response (10) gets id 11. Menu
    // position differs from the stored number: Highpass 12 dB (8) comes fourth.
    static const std::array<TypeItem, 10> items { {
        { "Off", off + 1, "" },
        { "Lowpass 12 dB", lowpass12 + 1, "LP 12" },
        { "Lowpass 24 dB", lowpass24 + 1, "LP 24" },
        { "Highpass 12 dB", highpass12 + 1, "HP 12" },
        { "Highpass 24 dB", highpass24 + 1, "HP 24" },
        { "Low Shelf", lowShelf + 1, "LS" },
        { "High Shelf", highShelf + 1, "HS" },
        { "Bell", bell + 1, "BELL" },
        { "Smile", smile + 1, "SMILE" },
        { "Impulse Response", impulseResponse + 1, "IR" },
    } };
    return items;
}

const char* const typeTooltip =
    "Tone filter type: Off bypasses the stage; LP 12 / LP 24 select 12 dB / 24 dB-per-octave Moog-style "
    "ladder lowpass; HP 12 / HP 24 are the highpass counterparts; Low Shelf / High Shelf are fixed-Q RBJ "
    "shelves with tunable corner and gain; Bell is a parametric peaking filter with tunable centre "
    "frequency, gain, and Q (bandwidth); Smile is a linked low + high shelf for boosting (or cutting) both "
    "bass and treble at once; Impulse Response convolves with a cabinet .wav.";

bool isGainType (int type)
{
    // Relies on lowShelf..bell being numbered 3 to 6, which also takes in highShelf and smile, so
    // Smile's second control is a gain too.
    return type >= lowShelf && type <= bell;
}

DialMode dialModeFor (int type)
{
    // Hysteresis and impulse response get a 0..1 first dial and no second dial. Every other type
    // gets cutoff plus Gain (types 3 to 6) or Res, so Off, the lowpasses and the highpasses all
    // show resonance.
    if (type == hysteresis)
        return { false, "Width", false, false, {} };
    if (type == impulseResponse)
        return { false, "Mix", false, false, {} };
    if (isGainType (type))
        return { true, "Cutoff", true, true, "Gain" };
    return { true, "Cutoff", true, false, "Res" };
}

juce::NormalisableRange<double> makeCutoffRange()
{
    // Exponential mapping: proportion p gives 20 * 1000^p Hz, so 0.5 lands near 632 Hz and each
    // tenth of travel is about one octave. The second lambda inverts it with logs, and the snap
    // clamps, so 10 Hz becomes 20 Hz and 30 kHz becomes 20 kHz.
    return { minCutoff, maxCutoff,
             [] (double start, double end, double proportion)
             { return start * std::pow (end / start, proportion); },
             [] (double start, double end, double value)
             { return std::log (value / start) / std::log (end / start); },
             [] (double start, double end, double value)
             { return value < start ? start : std::min (end, value); } };
}

// nearbyint follows the current rounding mode, which is round-to-nearest-even unless changed.
int roundHalfEven (double value)
{
    // Under the default mode 12.5 gives 12 and 13.5 gives 14, so a mix of 0.125 shows as 12 %.
    return (int) std::nearbyint (value);
}

juce::String firstDialTooltip (int dialMode, double value)
{
    // Mix and width are 0..1 values shown as percent. Any other mode, -1 included, reads the value
    // as hertz, so 1234.5 shows as 1234 Hz.
    if (dialMode == impulseResponse)
        return juce::String::formatted ("IR Mix: %d %%", roundHalfEven (value * 100.0));
    if (dialMode == hysteresis)
        return juce::String::formatted ("Hysteresis Width: %d %%", roundHalfEven (value * 100.0));
    return juce::String::formatted ("Cutoff Frequency: %d Hz", roundHalfEven (value));
}

juce::String secondDialTooltip (int dialMode, double value)
{
    // Types 3 to 6 print one signed decimal, e.g. "+6.0 dB". Every other mode shows a 0..1
    // resonance as percent, so 0.35 shows 35 %.
    if (isGainType (dialMode))
        return juce::String::formatted ("Gain: %+.1f dB", value);
    return juce::String::formatted ("Resonance: %d %%", roundHalfEven (value * 100.0));
}

OptionVisibility optionVisibilityFor (int type)
{
    OptionVisibility v;
    // Off counts as resonant, so Res and Fat stay visible while the stage is bypassed. Fat is also
    // shown for the highpasses and hysteresis but is only enabled for the two lowpasses.
    const bool resonant = type == off || type == lowpass12 || type == lowpass24 || type == hysteresis
                          || type == highpass12 || type == highpass24;
    v.resonance = resonant;
    v.fat = resonant;
    v.fatEnabled = type == lowpass12 || type == lowpass24;
    v.frequency = type != impulseResponse;
    v.gain = isGainType (type);
    v.lowShelf = type == smile;
    v.q = type == bell;
    v.choke = type == lowpass12 || type == lowpass24 || type == highpass12 || type == highpass24;
    v.mix = type == impulseResponse;
    v.impulseResponseSlot = type == impulseResponse;
    return v;
}

const std::array<BoxEntry, boxCount>& boxEntries()
{
    // Rows are indexed by the Box enum, so each row must stay at its enumerator's position, e.g.
    // row 2 is frequencyBox. Reordering one without the other binds a box to the wrong range and
    // formatter. Res and Mix store 0..1 for formatUnitPercent, while Fat stores 0..100 for
    // formatPercent.
    static const std::array<BoxEntry, boxCount> entries { {
        { "Res", 0.0, 1.0, 0.0, "100 %", "Filter resonance.", formatUnitPercent },
        { "Fat", 0.0, 100.0, 0.0, "100 %",
          "Low-shelf bass restoration before the lowpass filter. 0% = strict bypass (no CPU); "
          "100% = +6 dB shelf at 200 Hz.",
          formatPercent },
        { "Freq", minCutoff, maxCutoff, 8000.0, "20.0 kHz",
          "Filter cutoff / shelf corner frequency. Shares the same automation lane as the "
          "hover-popup cutoff dial.",
          formatFrequency },
        { "Gain", -24.0, 24.0, 0.0, "-24.0 dB",
          "Shelf gain. 0 dB = transparent; positive boosts the shelf band (bass for Low Shelf, "
          "treble for High Shelf), negative cuts it.",
          formatSignedDecibels },
        { "LOW", 0.015, 0.5, 0.0625, "100 %",
          "Low-shelf position relative to the high shelf. 0% = LS sits deep in the bass (widest "
          "smile); 100% = LS sits right next to the high shelf (narrowest smile). Smile mode only.",
          formatLowShelfPosition },
        { "Q", 0.1, 10.0, 1.0, "10.00",
          "Bell bandwidth. Low Q = broad / gentle bell, high Q = narrow / surgical notch. Bell "
          "mode only.",
          formatTwoDecimals },
        { "Mix", 0.0, 1.0, 1.0, "100 %",
          "Dry/wet blend of the impulse response. 100% = fully convolved (the cabinet's full "
          "character); 0% = dry passthrough. Impulse Response mode only.",
          formatUnitPercent },
        { "Choke", 0.1, 10.0, 1.0, "10.00",
          "Chokes the filter resonance: drives the signal into the ladder's saturating feedback, "
          "then level-compensates. Below 1.0 = open / screaming resonance; above 1.0 = choked / "
          "tamed + warmth. Level stays put. Lowpass / Highpass only.",
          formatTwoDecimals },
    } };
    return entries;
}
} // namespace ui_panels::tone
