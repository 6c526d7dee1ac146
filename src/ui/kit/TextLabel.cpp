/*
 * Draws a single line of styled text, with an optional background and keyboard focus ring, fitted
 * into the bounds inset by the style's paddings. The padded area is recomputed on resize and style
 * change, and again in paint when it is empty. A text change only repaints, since the area does
 * not depend on the text.
 */
#include "ui/kit/TextLabel.h"

#include "ui/kit/TextArea.h"

#include <cmath>

namespace ui_core
{
TextLabel::TextLabel (const juce::String& initialText)
    : text (initialText)
{
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (false);
}

void TextLabel::setText (const juce::String& newText)
{
    if (newText == text)
        return;
    text = newText;
    repaint();
}

void TextLabel::setStyle (const TextLabelStyle& newStyle)
{
    if (newStyle == style)
        return;
    style = newStyle;
    updateTextArea();
    repaint();
}

int TextLabel::getPreferredHeight() const
{
    // For example, a 15 px font with paddingY 3 gives 21, and a minHeight of 24 wins, giving 24.
    const auto height =
        std::max (style.font.getHeight() + 2.0f * (float) style.paddingY, (float) style.minHeight);
    return (int) std::ceil (height);
}

void TextLabel::paint (juce::Graphics& g)
{
    // A fully transparent background skips the fill.
    if (style.backgroundColour.getAlpha() != 0)
        g.fillAll (style.backgroundColour);

    if (style.showFocusRing && hasKeyboardFocus (true))
    {
        // The ring is centred on the label's edge grown by half its width.
        const auto t = style.focusRingWidth;
        g.setColour (style.focusRingColour);
        // With a ring width of 2, the rectangle starts at (-1, -1) and is 2 px wider and taller
        // than the label. The expansion then makes it (-2, -2) with 4 px extra each way.
        g.drawRect (juce::Rectangle<float> (-t / 2.0f, -t / 2.0f, std::max (0.0f, (float) getWidth() + t),
                                            std::max (0.0f, (float) getHeight() + t))
                        .expanded (t / 2.0f),
                    t);
    }

    if (textArea.getWidth() <= 0.0f || textArea.getHeight() <= 0.0f)
        updateTextArea();

    g.setColour (isEnabled() ? style.textColour : style.disabledTextColour);
    g.setFont (style.font);
    g.drawFittedText (style.upperCase ? text.toUpperCase() : text, textArea.toNearestInt(),
                      juce::Justification (style.justification), 1, 1.0f);
}

void TextLabel::resized()
{
    updateTextArea();
}

// Focus changes repaint only when the ring is shown, since nothing else drawn depends on focus.
void TextLabel::focusGained (FocusChangeType)
{
    if (style.showFocusRing)
        repaint();
}

void TextLabel::focusLost (FocusChangeType)
{
    if (style.showFocusRing)
        repaint();
}

void TextLabel::updateTextArea()
{
    textArea = paddedTextArea (getLocalBounds(), style.paddingX, style.paddingY);
}
} // namespace ui_core
