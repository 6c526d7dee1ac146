#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui_core
{
// A message as dialogs and overlays show it: one font and colour, from the top left, wrapped at
// word boundaries to the width, lines spaced by lineSpacing; as tall as the text needs.
juce::TextLayout layoutWrappedText (const juce::String& message, const juce::Font& font, juce::Colour colour,
                                    float width, float lineSpacing);
} // namespace ui_core
