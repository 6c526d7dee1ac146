#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ui_core
{
// A style colour with its alpha byte replaced by the paired alpha: 0 at or below 0, 255 at or above
// 1, else alpha x 255 rounded to nearest.
inline juce::Colour replaceAlpha (juce::Colour colour, float alpha)
{
    const auto byte = alpha <= 0.0f ? 0 : alpha >= 1.0f ? 255 : juce::roundToInt (alpha * 255.0f);
    return colour.withAlpha ((juce::uint8) byte);
}

// A colour with its alpha byte multiplied by the factor, rounded to nearest and kept within a byte.
inline juce::Colour multiplyAlpha (juce::Colour colour, float factor)
{
    const auto byte = juce::roundToInt ((float) colour.getAlpha() * factor);
    return colour.withAlpha ((juce::uint8) juce::jlimit (0, 255, byte));
}
} // namespace ui_core
