#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ui_core
{
// The display's curves and their glows are stroked with curved joints and rounded ends.
inline juce::PathStrokeType roundStroke (float width)
{
    return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}
} // namespace ui_core
