#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ui_core
{
// The rotary knob. Angles are radians clockwise from 3 o'clock; the defaults span 270 degrees from
// lower left over the top to lower right.
struct Rotary3DKnobStyle
{
    // Full-range arc; fully transparent draws grey darkened by 0.3 (0xff626262).
    juce::Colour trackColour = juce::Colours::transparentBlack;
    // Arc up to the value; fully transparent draws accentColour.
    juce::Colour valueArcColour = juce::Colours::transparentBlack;
    float arcThickness = 3.0f;
    float startAngle = 2.35619f;
    float endAngle = 7.06858f;
    // The pointer is max(2, min(radius / 2, k * pointerWidth)) pixels wide, k = 1.5 for knobs of
    // at most 60 pixels, else 2.
    float pointerWidth = 2.0f;
    bool showFocusRing = false;
    juce::Colour bodyColour = juce::Colours::transparentBlack;
    // Pointer fill, focus ring (at alpha 0.6) and the value-arc fallback.
    juce::Colour accentColour = juce::Colours::transparentBlack;

    bool operator== (const Rotary3DKnobStyle&) const = default;
};
} // namespace ui_core
