#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace ui_core
{
// The header logo: six layers, each tinted with its own colour, and a second set of tints while
// the mouse is over it.
struct MultiLayerLogoButtonStyle
{
    static constexpr size_t numLayers = 6;

    std::array<juce::Colour, numLayers> layerColours {};
    std::array<juce::Colour, numLayers> layerHoverColours {};
    int logoSize = 30; // side of the drawn logo in pixels
    int padding = 3;   // inset of the area the logo is centred in
    float cornerRadius = 8.0f;
    juce::Colour hoverBackgroundColour = juce::Colours::transparentBlack;
    float hoverBackgroundAlpha = 0.0f; // 0 draws no hover background

    bool operator== (const MultiLayerLogoButtonStyle&) const = default;
};
} // namespace ui_core
