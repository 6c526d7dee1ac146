/*
 * Colours and sizes for the lane mixer's scroll bar: a thumb tinted for idle, hover and pressed,
 * over a track that has an idle and a hover colour. Memberwise equality lets an unchanged record
 * be detected.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ui_core
{
// The lane mixer's scroll bar.
struct LaneMixerPanelStyle
{
    // The thumb tints carry their alpha inside the colour rather than in separate alpha fields.
    juce::Colour thumbColour = juce::Colours::grey.withAlpha (0.3f);
    juce::Colour thumbHoverColour = juce::Colours::grey.withAlpha (0.5f);
    juce::Colour thumbPressedColour = juce::Colours::lightgrey.withAlpha (0.7f);
    juce::Colour trackColour = juce::Colours::transparentBlack; // filled when not transparent
    juce::Colour trackHoverColour = juce::Colours::darkgrey.withAlpha (0.1f);
    float width = 8.0f;
    float thumbCornerRadius = 2.0f;

    bool operator== (const LaneMixerPanelStyle&) const = default;
};
} // namespace ui_core
