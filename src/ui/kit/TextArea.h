#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>

namespace ui_core
{
// The area text is drawn in: the bounds inset by the paddings, never negative in size.
inline juce::Rectangle<float> paddedTextArea (juce::Rectangle<int> bounds, int paddingX, int paddingY)
{
    return { (float) paddingX, (float) paddingY, (float) std::max (0, bounds.getWidth() - 2 * paddingX),
             (float) std::max (0, bounds.getHeight() - 2 * paddingY) };
}
} // namespace ui_core
