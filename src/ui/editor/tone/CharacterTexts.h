#pragma once

#include "ui/editor/tone/OptionBoxEntry.h"

#include <juce_core/juce_core.h>

#include <array>

// What the character panels show: the overflow modes' items, the dial tooltips and the option
// boxes' fixed parts.
namespace ui_panels::character
{
struct OverflowItem
{
    const char* menuText;
    int id;              // the overflow mode + 1
    const char* boxText; // empty shows the menu text
};
const std::array<OverflowItem, 5>& overflowItems();
extern const char* const overflowTooltip;
extern const char* const hysteresisTooltip;

inline constexpr int surgeMode = 4;

juce::String biasTooltip (double bias);
juce::String coercivityTooltip (double width);

using BoxEntry = OptionBoxEntry;
enum Box : int
{
    coercivityBox,
    biasBox,
    surgeBox,
    boxCount
};
const std::array<BoxEntry, boxCount>& boxEntries();
} // namespace ui_panels::character
