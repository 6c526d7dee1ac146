#pragma once

#include "ui/kit/styles/TextButtonStyle.h"

#include <juce_graphics/juce_graphics.h>

namespace ui_core
{
// The look of the colour-customising box. The panel paints only the box; the backdrop fields are
// for owners that dim the window behind it.
struct ThemeOverlayStyle
{
    juce::Colour backdropColour = juce::Colour (0xff000000);
    float backdropAlpha = 0.6f;
    juce::Colour panelColour = juce::Colour (0xff1a1a1a);
    juce::Colour borderColour = juce::Colour (0xff333333); // box outline and slider-thumb outline
    float cornerRadius = 12.0f;
    float borderWidth = 1.0f;
    int boxPadding = 24;
    int panelWidth = 320;
    juce::Colour titleColour = juce::Colour (0xffb3b3b3);
    juce::Font titleFont { 16.0f };
    juce::Colour labelColour = juce::Colour (0xff888888);
    juce::Font labelFont { 12.0f };
    juce::Colour valueColour = juce::Colour (0xffcccccc);
    juce::Font valueFont { 11.0f };
    juce::Colour trackColour = juce::Colour (0xff333333); // slider tracks and the glow box
    juce::Colour thumbColour = juce::Colour (0xffaaaaaa); // slider thumbs and the glow tick
    int rowHeight = 20;                                   // a label line and a slider row
    int rowGap = 16;                                      // between row groups
    int swatchSize = 20; // hue swatch and glow box width; a value box is 10 wider
    float controlCornerRadius = 4.0f;
    TextButtonStyle buttons; // OK, Cancel and Reset
    int buttonHeight = 28;
    int buttonGap = 8;

    bool operator== (const ThemeOverlayStyle&) const = default;
};
} // namespace ui_core
