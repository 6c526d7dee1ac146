#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ui_core
{
// Icons are SVG texts drawn in opaque black; a tint is a copy with that exact colour replaced, so
// any other colour in an icon stays as drawn.
namespace icons
{
// The drawing of an SVG text, or null when the text is null or does not parse (no error raised).
std::unique_ptr<juce::Drawable> parseSvg (const char* svgText);

// A copy of the icon with opaque black replaced by the tint; null for a null icon.
std::unique_ptr<juce::Drawable> tinted (const juce::Drawable* icon, juce::Colour tint);
} // namespace icons
} // namespace ui_core
