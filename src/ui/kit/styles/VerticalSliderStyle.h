#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ui_core
{
// A lane fader. Hover and drag colours replace the normal ones only when not fully transparent.
struct VerticalSliderStyle
{
    juce::Colour outlineColour = juce::Colours::grey;
    juce::Colour outlineHoverColour = juce::Colours::lightgrey;
    juce::Colour outlineDragColour = juce::Colours::white;
    juce::Colour outlineDisabledColour = juce::Colours::darkgrey;
    juce::Colour fillColour = juce::Colours::lightgrey;
    juce::Colour fillHoverColour = juce::Colours::white;
    juce::Colour fillDragColour = juce::Colours::white;
    juce::Colour fillDisabledColour = juce::Colours::grey;
    juce::Colour trackBackgroundColour = juce::Colours::transparentBlack; // drawn when not transparent
    juce::Colour focusOutlineColour = juce::Colours::transparentBlack;
    float outlineWidth = 1.0f;
    int padding = 2;           // inset of the track area
    float cornerRadius = 0.0f; // track radius
    float fillInset = 3.0f;    // gap between outline and fill
    float thumbHeight = 0.0f;  // value line at the top of the fill; 0 draws none
    // The value line's colour: the outline colour mixed towards the fill colour by thumbMix
    // (limited to [0, 1]), its alpha the outline's times thumbAlphaScale (limited to [0, 2]).
    float thumbMix = 0.15f;
    float thumbAlphaScale = 1.2f;
    // The fill's top is lightened towards white by 1 - 1 / (1 + amount); 0 draws a flat fill.
    float fillGradientAmount = 0.1f;
    bool showFocusOutline = false;
    juce::String label; // drawn at the top of the track
    juce::Colour labelColour = juce::Colours::lightgrey.withAlpha (0.25f);
    juce::Colour labelHoverColour = juce::Colours::lightgrey.withAlpha (0.7f);
    juce::Colour labelDragColour = juce::Colours::lightgrey.withAlpha (0.9f);
    int labelTopOffset = 3;

    bool operator== (const VerticalSliderStyle&) const = default;
};
} // namespace ui_core
