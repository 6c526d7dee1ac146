#pragma once

#include "ui/kit/styles/PillboxStyle.h"

#include <juce_graphics/juce_graphics.h>

// Drawing shared by the one- and two-part pills.
namespace ui_core::pillbox
{
// The outline inside the pill's bounds: the rounded rectangle inset by half the border width.
void strokeBorder (juce::Graphics& g, float width, float height, const PillboxStyle& style,
                   juce::Colour colour);

// The text area: the bounds without the paddings, never negative.
juce::Rectangle<float> paddedArea (float width, float height, const PillboxStyle& style);
} // namespace ui_core::pillbox
