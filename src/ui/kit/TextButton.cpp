/*
 * Paints a captioned button from its style record: a rounded fill, a single-line fitted caption
 * and a one-pixel outline, each coloured by the enabled, toggled, hover and pressed state. The
 * caption area is the bounds inset by the paddings. It is recomputed on resize, caption change and
 * style change, and again in paint when it is empty. Clicking does not flip the toggle state, so
 * the owner sets it.
 */
#include "ui/kit/TextButton.h"

#include "ui/kit/TextArea.h"

#include <cmath>

namespace ui_core
{
namespace
{
// These are positions in the style's alphas array; the fill alpha for each state is read at these
// indices.
enum AlphaIndex
{
    normalAlpha,
    hoverAlpha,
    pressedAlpha,
    toggledAlpha,
    toggledHoverAlpha,
    toggledPressedAlpha
};

juce::Colour fillColour (const TextButtonStyle& s, bool enabled, bool toggled, bool over, bool down)
{
    // A disabled button always shows the normal fill, whatever its toggle or pointer state.
    if (!enabled)
        return s.backgroundColour.withAlpha (s.alphas[normalAlpha]);
    if (toggled)
    {
        if (down)
            return s.backgroundToggledColour.withAlpha (s.alphas[toggledPressedAlpha]);
        // Toggled states use the toggled colour with their own alphas. A press takes precedence
        // over hover.
        return s.backgroundToggledColour.withAlpha (s.alphas[over ? toggledHoverAlpha : toggledAlpha]);
    }
    if (down)
        return s.backgroundPressedColour.withAlpha (s.alphas[pressedAlpha]);
    if (over)
        return s.backgroundHoverColour.withAlpha (s.alphas[hoverAlpha]);
    return s.backgroundColour.withAlpha (s.alphas[normalAlpha]);
}

juce::Colour captionColour (const TextButtonStyle& s, bool enabled, bool toggled, bool over, bool down)
{
    if (!enabled)
        return s.textDisabledColour;
    if (down)
        return s.textPressedColour;
    if (toggled) // a transparent toggled colour means "no toggled look", also while hovered
        return s.textToggledColour.getAlpha() != 0 ? s.textToggledColour : s.textColour;
    return over ? s.textHoverColour : s.textColour;
}

// The outline follows the pointer and the toggle state also while the button is disabled.
juce::Colour outlineColour (const TextButtonStyle& s, bool toggled, bool over, bool down)
{
    if (down)
        return s.borderPressedColour;
    if (toggled)
        return s.borderToggledColour;
    return over ? s.borderHoverColour : s.borderColour;
}
} // namespace

TextButton::TextButton (const juce::String& componentName)
    : juce::Button (componentName)
{
    setClickingTogglesState (false);
    // The button itself takes clicks but its children do not, so a press anywhere on it reaches
    // the button.
    setInterceptsMouseClicks (true, false);
    setWantsKeyboardFocus (true);
}

void TextButton::setText (const juce::String& newCaption)
{
    if (newCaption == caption)
        return;
    caption = newCaption;
    updateCaptionArea();
    repaint();
}

void TextButton::setStyle (const TextButtonStyle& newStyle)
{
    if (newStyle == style)
        return;
    style = newStyle;
    updateCaptionArea();
    repaint();
}

void TextButton::resized()
{
    updateCaptionArea();
}

void TextButton::paintButton (juce::Graphics& g, bool over, bool down)
{
    const auto enabled = isEnabled();
    const auto toggled = getToggleState();
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    g.setColour (fillColour (style, enabled, toggled, over, down));
    g.fillRoundedRectangle (0.0f, 0.0f, width, height, style.cornerRadius);

    // A caption area of zero size, as before the first resize, is rebuilt here so the caption can
    // still draw.
    if (captionArea.getWidth() <= 0.0f || captionArea.getHeight() <= 0.0f)
        updateCaptionArea();
    g.setColour (captionColour (style, enabled, toggled, over, down));
    g.setFont (style.font);
    g.drawFittedText (style.upperCase ? caption.toUpperCase() : caption, captionArea.toNearestInt(),
                      juce::Justification (style.justification), 1, 1.0f);

    g.setColour (outlineColour (style, toggled, over, down));
    // The half-pixel offset and one-pixel shrink keep the 1 px stroke inside the bounds. A
    // zero-sized button gives a zero-sized rectangle, not a negative one.
    g.drawRoundedRectangle (0.5f, 0.5f, std::max (width - 1.0f, 0.0f), std::max (height - 1.0f, 0.0f),
                            style.cornerRadius, 1.0f);
}

int TextButton::getCaptionWidth() const
{
    // Measures the text as shown, upper-cased when the style asks. For example, 40.3 px of glyphs
    // with paddingX 6 gives 41 + 1 + 12 = 54.
    const auto shown = style.upperCase ? caption.toUpperCase() : caption;
    // One pixel over the glyphs' extent: fitting drops the end of a caption that is wider than its
    // area by any fraction.
    return (int) std::ceil (style.font.getStringWidthFloat (shown)) + 1 + 2 * style.paddingX;
}

void TextButton::updateCaptionArea()
{
    // paddedTextArea clamps the size at zero, so paddings wider than the button give an empty
    // area, and paint then rebuilds it.
    captionArea = paddedTextArea (getLocalBounds(), style.paddingX, style.paddingY);
}
} // namespace ui_core
