#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ui_core
{
// The tool-row panel: a header row with centred items and right-aligned action buttons over a
// tool row.
struct ToolbarStyle
{
    int headerHeight = 24;
    int toolRowHeight = 28;
    int rowGap = 2;
    int itemSize = 24;         // side of each centred header item
    int actionButtonSize = 24; // side of each action button
    int itemGap = 4;
    int actionButtonGap = 2;
    int actionMargin = 8; // kept free between the centred items and the action buttons
    int paddingX = 6;
    juce::Colour fillColour = juce::Colours::darkgrey;
    float fillAlpha = 1.0f;
    juce::Colour borderColour = juce::Colours::black;
    float borderAlpha = 0.15f;
    float borderWidth = 1.0f;
    float cornerRadius = 8.0f;
    float shadowAlpha = 0.06f; // black drop shadow; 0 draws none
    int shadowRadius = 3;
    int shadowOffsetY = 1;

    bool operator== (const ToolbarStyle&) const = default;
};
} // namespace ui_core
