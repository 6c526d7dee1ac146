#pragma once

#include <juce_core/juce_core.h>

namespace ui_core
{
// The start of a text that one line `width` pixels wide can show, for drawing cut with an ellipsis:
// every visible glyph is at least a pixel wide, so no more than `width` characters fit, and one
// more keeps the ellipsis. The framework measures and lays out the whole text before it cuts it,
// so a text of any length costs only what the line can hold.
juce::String textThatCanShow (const juce::String& text, int width);
} // namespace ui_core
