/*
 * Keeps text, two colours, a font and a justification; each setter compares against the stored
 * values before repainting, and paint draws with getCurrentColour.
 */
#include "ui/kit/DynamicLabel.h"

namespace ui_core
{
DynamicLabel::DynamicLabel() = default;
DynamicLabel::~DynamicLabel() = default;

void DynamicLabel::setText (const juce::String& newText)
{
    if (newText == text)
        return;
    text = newText;
    repaint();
}

void DynamicLabel::setStyle (juce::Colour normal, juce::Colour alternate, const juce::Font& newFont,
                             juce::Justification newJustification)
{
    // Any one difference replaces all four values.
    if (normal == normalColour && alternate == alternateColour && newFont == font
        && newJustification == justification)
        return;
    normalColour = normal;
    alternateColour = alternate;
    font = newFont;
    justification = newJustification;
    repaint();
}

void DynamicLabel::setUseAlternateColour (bool shouldUseAlternate)
{
    if (shouldUseAlternate == useAlternateColour)
        return;
    useAlternateColour = shouldUseAlternate;
    repaint();
}

void DynamicLabel::paint (juce::Graphics& g)
{
    g.setColour (getCurrentColour());
    g.setFont (font);
    // The final true shortens text that does not fit with an ellipsis.
    g.drawText (text, getLocalBounds(), justification, true);
}
} // namespace ui_core
