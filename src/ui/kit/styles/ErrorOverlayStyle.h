#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ui_core
{
// The error overlay: a backdrop over the whole editor and a centred box with a title and a message.
struct ErrorOverlayStyle
{
    juce::Colour backdropColour = juce::Colours::black;
    juce::Colour boxColour = juce::Colours::darkgrey;
    juce::Colour boxBorderColour = juce::Colours::grey;
    float cornerRadius = 12.0f;
    float borderWidth = 1.0f;
    int maxBoxWidth = 420;
    int boxPadding = 24;
    int titleGap = 8; // pixels between title and message
    juce::Colour titleColour = juce::Colours::white;
    juce::Font titleFont { 14.0f };
    juce::Colour messageColour = juce::Colours::lightgrey;
    juce::Font messageFont { 14.0f };

    bool operator== (const ErrorOverlayStyle&) const = default;
};
} // namespace ui_core
