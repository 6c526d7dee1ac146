/*
 * Draws a pill-shaped on/off switch with a text label. Its fill, border and text colours follow
 * the `on` flag. A click never flips `on` by itself: mouseUp only passes the opposite state to
 * onToggle, and the owner calls setOn to change what is shown.
 */
#include "ui/kit/TogglePillbox.h"

#include "ui/kit/PillboxPainting.h"

namespace ui_core
{
TogglePillbox::TogglePillbox (const juce::String& pillText)
    : text (pillText)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void TogglePillbox::setStyle (const PillboxStyle& newStyle)
{
    // Skips the repaint when nothing changed, so callers can set the style on every refresh.
    if (newStyle == style)
        return;
    style = newStyle;
    repaint();
}

void TogglePillbox::setOn (bool shouldBeOn)
{
    if (shouldBeOn == on)
        return;
    on = shouldBeOn;
    repaint();
}

int TogglePillbox::getPreferredWidth() const
{
    // Rounded text width plus 6, plus padding on both sides: text 30.4 pixels wide with paddingX 6
    // gives 36 + 12 = 48.
    return juce::roundToInt (style.font.getStringWidthFloat (text) + 6.0f) + 2 * style.paddingX;
}

void TogglePillbox::mouseUp (const juce::MouseEvent& event)
{
    // A press that turns into a drag is ignored. `on` stays as it is until the owner calls setOn.
    if (!event.mouseWasDraggedSinceMouseDown() && onToggle)
        onToggle (!on);
}

void TogglePillbox::paint (juce::Graphics& g)
{
    // Skips painting when the size is zero, since there is nothing to draw.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    if (on)
    {
        g.setColour (style.fillOnColour);
        g.fillRoundedRectangle (0.0f, 0.0f, width, height, style.cornerRadius);
    }
    pillbox::strokeBorder (g, width, height, style, on ? style.borderOnColour : style.borderColour);

    g.setFont (style.font);
    g.setColour (on ? style.textOnColour : style.textColour);
    g.drawText (text, pillbox::paddedArea (width, height, style), juce::Justification::centred, false);
}
} // namespace ui_core
