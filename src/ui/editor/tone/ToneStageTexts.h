#pragma once

#include "ui/editor/tone/OptionBoxEntry.h"

#include <juce_core/juce_core.h>

#include <array>

// What the tone panels show for a tone stage: the type selector's items, the dial modes, which
// option boxes a type uses, and the dial tooltips. Plain functions of the tone type, so the panels
// and the editor agree on them and they can be checked without building a view.
namespace ui_panels::tone
{
// The stage types as the parameters "tonePreType" / "tonePostType" store them.
enum Type : int
{
    off = 0,
    lowpass12 = 1,
    lowpass24 = 2,
    lowShelf = 3,
    highShelf = 4,
    smile = 5,
    bell = 6,
    hysteresis = 7, // kept for old states, never offered
    highpass12 = 8,
    highpass24 = 9,
    impulseResponse = 10,
};

inline constexpr double minCutoff = 20.0;
inline constexpr double maxCutoff = 20000.0;

struct TypeItem
{
    const char* menuText;
    int id;              // the type + 1
    const char* boxText; // shown in the box when chosen; empty shows the menu text
};

// The type box's items in menu order: the filters grouped by kind, not by their stored number.
const std::array<TypeItem, 10>& typeItems();
extern const char* const typeTooltip;

// True for the types whose second dial and option box set a gain.
bool isGainType (int type);

// The dials of the floating tone panel for a type.
struct DialMode
{
    bool firstIsCutoff = true; // else a 0..1 dial (hysteresis width or impulse-response mix)
    juce::String firstLabel;
    bool secondShown = true;
    bool secondIsGain = false; // -24..24 dB; else resonance 0..1
    juce::String secondLabel;
};
DialMode dialModeFor (int type);

// The cutoff dial's logarithmic 20 Hz..20 kHz scale, so that each octave takes the same travel.
juce::NormalisableRange<double> makeCutoffRange();

// The nearest integer with halves going to the even neighbour, as the tooltips round.
int roundHalfEven (double value);

// A dial mode of -1 (none set yet) gives the cutoff and resonance texts.
juce::String firstDialTooltip (int dialMode, double value);
juce::String secondDialTooltip (int dialMode, double value);

// Which option boxes the options row shows for a type.
struct OptionVisibility
{
    bool resonance = false, fat = false, fatEnabled = false, frequency = false, gain = false,
         lowShelf = false, q = false, mix = false, choke = false;
    bool impulseResponseSlot = false;
};
OptionVisibility optionVisibilityFor (int type);

// The option boxes' fixed parts, in the order the editor binds them.
using BoxEntry = OptionBoxEntry;
enum Box : int
{
    resonanceBox,
    fatBox,
    frequencyBox,
    gainBox,
    lowShelfBox,
    qBox,
    mixBox,
    chokeBox,
    boxCount
};
const std::array<BoxEntry, boxCount>& boxEntries();
} // namespace ui_panels::tone
