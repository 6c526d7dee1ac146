/*
 * Declares the label's setters, the flag that picks between its two colours, and the paint
 * override that reads them.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui_core
{
// A single line of text with a normal and an alternate colour; repaints only on a real change.
class DynamicLabel : public juce::Component
{
public:
    DynamicLabel();
    ~DynamicLabel() override;

    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }

    // Sets colours, font and justification together; there is no setter for one alone.
    void setStyle (juce::Colour normal, juce::Colour alternate, const juce::Font& newFont,
                   juce::Justification newJustification);

    void setUseAlternateColour (bool shouldUseAlternate);
    bool usesAlternateColour() const noexcept { return useAlternateColour; }
    // paint draws with this, so the flag takes effect at the next repaint.
    juce::Colour getCurrentColour() const noexcept
    {
        return useAlternateColour ? alternateColour : normalColour;
    }

    void paint (juce::Graphics&) override;

private:
    juce::String text;
    // These defaults apply until the first setStyle.
    juce::Colour normalColour { 0xffd3d3d3 };
    juce::Colour alternateColour = juce::Colours::white;
    juce::Font font { 14.0f };
    juce::Justification justification = juce::Justification::centred;
    bool useAlternateColour = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DynamicLabel)
};
} // namespace ui_core
