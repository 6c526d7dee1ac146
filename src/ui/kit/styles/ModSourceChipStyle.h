#pragma once

#include "ui/kit/styles/ChipStyle.h"

namespace ui_core
{
// A modulator slot's chip: a chip whose value row can show a level bar instead of the value text.
struct ModSourceChipStyle : ChipStyle
{
    bool showBar = false;
    float barHeight = 10.0f;
    float barBorderWidth = 1.0f; // 0 draws no outline
    float barInset = 2.0f;
    float barCornerRadius = 4.0f;
    juce::Colour barFillColour = juce::Colours::grey;
    juce::Colour barFillActiveColour = juce::Colours::white; // while lit
    juce::Colour barBorderColour = juce::Colours::grey;
    juce::Colour barBorderActiveColour = juce::Colours::white;
    juce::Colour barBackgroundColour = juce::Colours::transparentBlack; // drawn when not transparent

    bool operator== (const ModSourceChipStyle&) const = default;
};
} // namespace ui_core
