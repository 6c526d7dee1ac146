#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Drawing shared by the chips and the inline toggle: a rounded box split into a caption row over a
// value row, the hover overlay, and a level bar.
namespace ui_core::chips
{
struct Rows
{
    juce::Rectangle<int> caption;
    juce::Rectangle<int> value;
};

// The caption and value rows inside `bounds`, less the paddings.
Rows twoRowLayout (juce::Rectangle<int> bounds, int paddingX, int paddingY, int labelGap);

struct HoverLook
{
    juce::Colour fill;
    float fillAlpha = 0.0f;
    juce::Colour border;
    float borderAlpha = 0.0f;
    float borderWidth = 0.0f;
};

// The overlay and outline of a hovered box.
void paintHover (juce::Graphics&, juce::Rectangle<float> bounds, float cornerRadius, const HoverLook&);

// One line of text centred in its row, cut with an ellipsis when too long.
void paintRowText (juce::Graphics&, const juce::String& text, juce::Rectangle<int> row, const juce::Font&,
                   juce::Colour);

struct LevelBarLook
{
    float height = 0.0f;
    float borderWidth = 0.0f;
    float inset = 0.0f;
    float cornerRadius = 0.0f;
    juce::Colour background; // drawn when not transparent
    juce::Colour fill;
    juce::Colour border; // fully transparent falls back to the fill colour
};

// A bar centred vertically in `area`, filled from the left by `level` limited to [0, 1].
void paintLevelBar (juce::Graphics&, juce::Rectangle<float> area, float level, const LevelBarLook&);
} // namespace ui_core::chips
