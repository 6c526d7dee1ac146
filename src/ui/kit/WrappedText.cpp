#include "ui/kit/WrappedText.h"

namespace ui_core
{
juce::TextLayout layoutWrappedText (const juce::String& message, const juce::Font& font, juce::Colour colour,
                                    float width, float lineSpacing)
{
    // Far beyond any window, so the height never cuts a line off.
    constexpr float heightLimit = 1.0e7f;

    juce::AttributedString text;
    text.append (message, font, colour);
    text.setJustification (juce::Justification::topLeft);
    text.setWordWrap (juce::AttributedString::byWord);
    text.setLineSpacing (lineSpacing);
    juce::TextLayout layout;
    layout.createLayout (text, width, heightLimit);
    return layout;
}
} // namespace ui_core
