/*
 * Cuts a text to its first width + 1 characters before it is drawn.
 */
#include "ui/kit/ShownText.h"

namespace ui_core
{
juce::String textThatCanShow (const juce::String& text, int width)
{
    return text.substring (0, juce::jmax (0, width) + 1);
}
} // namespace ui_core
