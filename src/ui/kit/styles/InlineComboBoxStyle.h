#pragma once

#include <juce_graphics/juce_graphics.h>

#include "ui/kit/styles/PopupMenuStyle.h"

namespace ui_core
{
// An inline selector: an upper-cased label row over the selected item's text, and its menu.
struct InlineComboBoxStyle
{
    juce::Font valueFont { 14.0f };
    juce::Font labelFont { 14.0f };
    int justification = juce::Justification::centred;
    juce::Colour labelColour = juce::Colours::grey;
    juce::Colour valueColour = juce::Colours::white;
    int labelGap = 2; // pixels between the rows
    juce::Colour hoverBackgroundColour = juce::Colours::transparentBlack;
    float hoverBackgroundAlpha = 0.05f;
    juce::Colour hoverBorderColour = juce::Colours::lightgrey;
    float hoverBorderAlpha = 0.8f;
    float hoverBorderWidth = 1.0f;
    float cornerRadius = 4.0f;
    int paddingX = 6;
    int paddingY = 6;
    PopupMenuStyle popup;

    bool operator== (const InlineComboBoxStyle&) const = default;
};
} // namespace ui_core
