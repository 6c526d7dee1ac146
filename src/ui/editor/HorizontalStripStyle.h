#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ui_panels
{
// The look and spacing of a strip: a rounded, shadowed bar whose item groups are divided by thin
// vertical lines. A default record is a black bar without border or separators.
struct HorizontalStripStyle
{
    juce::Colour backgroundColour = juce::Colours::black;
    float backgroundAlpha = 1.0f;
    juce::Colour borderColour = juce::Colours::white;
    float borderAlpha = 0.0f; // 0 draws no border
    float borderWidth = 1.0f;
    float cornerRadius = 8.0f; // 0 or less: square corners
    float shadowAlpha = 0.08f; // black drop shadow; 0 draws none
    int shadowOffsetY = 1;
    int shadowRadius = 2;
    int gap = 16; // between groups and between items that do not join their predecessor
    int paddingX = 12;
    int paddingY = 0;
    juce::Colour separatorColour = juce::Colours::white;
    float separatorAlpha = 0.0f; // 0 draws no separators
    float separatorWidth = 1.0f;
    float separatorInset = 0.25f; // of the height, kept free above and below a separator (0..0.5)

    bool operator== (const HorizontalStripStyle&) const = default;
};
} // namespace ui_panels
