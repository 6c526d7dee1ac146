#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Gui
{
// The look of the preset bar. Alphas replace the alpha of the colour they follow; an alpha of 0
// draws no outline, a shadow alpha of 0 or less no shadow, a corner radius of 0 or less square
// top corners.
struct PresetPanelStyle
{
    juce::Colour backgroundColour { 0xff000000 };
    float backgroundAlpha = 1.0f;
    juce::Colour borderColour { 0xffffffff };
    float borderAlpha = 0.0f;
    float borderWidth = 1.0f;
    float cornerRadius = 6.0f; // the two top corners only
    float shadowAlpha = 0.06f;
    int shadowOffsetY = 1;
    int shadowRadius = 3;
    int saveButtonWidth = 40; // the save button's column
    int columnGap = 6;

    bool operator== (const PresetPanelStyle&) const = default;
};
} // namespace Gui
