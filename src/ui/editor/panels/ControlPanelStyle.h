#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ui_panels
{
// The look of every floating control panel and of the option rows' panels. A panel starts with
// these defaults; the editor hands it the themed record. The connector fields are read only by the
// mixer controls panel, whose two lines show whether the gains are linked.
struct ControlPanelStyle
{
    juce::Colour backgroundColour = juce::Colours::black;
    float backgroundAlpha = 0.85f; // replaces the colour's alpha, clamped to 0..1
    juce::Colour borderColour = juce::Colours::white;
    float borderAlpha = 1.0f;
    float borderWidth = 1.0f;
    float cornerRadius = 12.0f; // the two top corners only
    float shadowAlpha = 0.2f;   // 0 draws no shadow
    int shadowOffsetY = 4;
    int shadowRadius = 8;
    int knobSpacing = 8;
    int labelGap = 3;
    int padding = 12;
    float connectorWidth = 1.5f;
    float connectorCornerRadius = 6.0f;
    float connectorGap = 3.0f;
    juce::Colour linkedConnectorColour = juce::Colours::white;
    float linkedConnectorAlpha = 1.0f;
    juce::Colour unlinkedConnectorColour = juce::Colours::white;
    float unlinkedConnectorAlpha = 0.15f;

    bool operator== (const ControlPanelStyle&) const = default;
};

// The body of a floating panel over `bounds`: square bottom corners so that it sits on whatever it
// floats above, a drop shadow, the fill and the border.
void paintFloatingPanelBody (juce::Graphics& g, juce::Rectangle<float> bounds,
                             const ControlPanelStyle& style);
// Its outline: `bounds` with the top corners rounded by the style's radius (at most half a side).
juce::Path floatingPanelOutline (juce::Rectangle<float> bounds, float cornerRadius);
} // namespace ui_panels
