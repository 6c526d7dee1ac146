#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ui_core
{
// The typed-value entry that sliders and knobs open on a double-click.
struct SliderTextEntryStyle
{
    juce::Font font { 14.0f };
    juce::Colour textColour = juce::Colours::white;
    juce::Colour caretColour = juce::Colours::white;
    juce::Colour backdropColour = juce::Colours::black.withAlpha (0.7f);
    float cornerRadius = 4.0f;

    bool operator== (const SliderTextEntryStyle&) const = default;
};
} // namespace ui_core
