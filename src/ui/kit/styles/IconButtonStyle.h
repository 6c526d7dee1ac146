#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ui_core
{
// The look of an icon button. Icon tints replace opaque black in a copy of the icon's drawing.
// The hover and pressed backgrounds are drawn at their alphas; alphas replace the colour's own.
struct IconButtonStyle
{
    juce::Colour iconColour = juce::Colours::lightgrey;
    juce::Colour iconHoverColour = juce::Colours::white;
    juce::Colour iconPressedColour = juce::Colours::grey;
    juce::Colour iconDisabledColour = juce::Colours::grey;
    juce::Colour backgroundColour = juce::Colours::transparentBlack;
    juce::Colour backgroundHoverColour = juce::Colours::transparentBlack;
    juce::Colour backgroundPressedColour = juce::Colours::transparentBlack;
    juce::Colour focusRingColour = juce::Colours::transparentBlack;
    juce::Colour iconToggledColour = juce::Colours::transparentBlack;
    juce::Colour toggledBorderColour = juce::Colours::transparentBlack;
    float hoverAlpha = 0.0f;
    float pressedAlpha = 0.0f;
    float cornerRadius = 6.0f;
    int padding = 6;   // inset of the icon area on each side
    int iconSize = 24; // side of the square icon box, centred in the inset area
    bool showFocusRing = false;

    bool operator== (const IconButtonStyle&) const = default;
};
} // namespace ui_core
