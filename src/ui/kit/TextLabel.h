#pragma once

#include "ui/kit/styles/TextLabelStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui_core
{
// A caption or read-out: one line of text drawn from its style, ignoring the mouse.
class TextLabel : public juce::Component
{
public:
    explicit TextLabel (const juce::String& text = {});

    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }

    // Does nothing when the record equals the current one.
    void setStyle (const TextLabelStyle& newStyle);
    const TextLabelStyle& getStyle() const noexcept { return style; }

    // The font's height plus the vertical paddings, at least minHeight, rounded up.
    int getPreferredHeight() const;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;

private:
    void updateTextArea();

    juce::String text;
    TextLabelStyle style;
    juce::Rectangle<float> textArea;
};
} // namespace ui_core
