/*
 * Draws and handles a two-half pill for the auto-normalize and gain-link flags. The setters store
 * a flag and repaint only when it changed. A click without a drag asks the owner, through the
 * callback for the half it landed in, for the opposite of that half's current flag; the stored
 * flag changes only when the owner calls the setter. paint fills lit halves, draws a divider
 * unless both are lit, strokes the border in the on colour when either is lit, then centres a
 * letter in each half.
 */
#include "ui/kit/MixerIndicatorPillbox.h"

#include "ui/kit/PillboxPainting.h"

#include <algorithm>
#include <cmath>

namespace ui_core
{
MixerIndicatorPillbox::MixerIndicatorPillbox()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void MixerIndicatorPillbox::setStyle (const PillboxStyle& newStyle)
{
    if (newStyle == style)
        return;
    style = newStyle;
    repaint();
}

void MixerIndicatorPillbox::setAutoNormalizeOn (bool on)
{
    if (on == autoNormalizeOn)
        return;
    autoNormalizeOn = on;
    repaint();
}

void MixerIndicatorPillbox::setGainLinkOn (bool on)
{
    if (on == gainLinkOn)
        return;
    gainLinkOn = on;
    repaint();
}

int MixerIndicatorPillbox::getPreferredWidth() const
{
    // The wider of the two letters sizes both halves. Example: a letter 8 wide gives (8 + 6) * 2 =
    // 28 plus twice paddingX.
    const auto letter = std::max (style.font.getStringWidthFloat ("N"), style.font.getStringWidthFloat ("L"));
    // Two halves of one letter each.
    return juce::roundToInt ((letter + 6.0f) * 2.0f) + 2 * style.paddingX;
}

void MixerIndicatorPillbox::mouseEnter (const juce::MouseEvent&)
{
    if (onHoverStart)
        onHoverStart();
}

void MixerIndicatorPillbox::mouseExit (const juce::MouseEvent&)
{
    if (onHoverEnd)
        onHoverEnd();
}

void MixerIndicatorPillbox::mouseUp (const juce::MouseEvent& event)
{
    // A press that turned into a drag toggles nothing.
    if (event.mouseWasDraggedSinceMouseDown())
        return;
    // Integer halving: for a width of 31, x from 0 to 14 is the left half and 15 onwards is the
    // right.
    if (event.getPosition().x < getWidth() / 2)
    {
        if (onAutoNormalizeToggle)
            onAutoNormalizeToggle (!autoNormalizeOn);
    }
    else if (onGainLinkToggle)
    {
        onGainLinkToggle (!gainLinkOn);
    }
}

void MixerIndicatorPillbox::paint (juce::Graphics& g)
{
    // A zero-sized component would make empty paths and clip regions.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const auto t = style.borderWidth;
    const auto any = autoNormalizeOn || gainLinkOn;
    const auto mid = width / 2.0f;

    if (any)
    {
        juce::Path pill;
        pill.addRoundedRectangle (0.0f, 0.0f, width, height, style.cornerRadius);
        // The whole rounded pill is filled through a half-width clip, so the outer end keeps its
        // curve while the middle edge stays straight.
        auto fillHalf = [&] (juce::Rectangle<float> half)
        {
            // Whole pixels: with an odd width both halves cover the middle column.
            juce::Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (half.getSmallestIntegerContainer());
            g.setColour (style.fillOnColour);
            g.fillPath (pill);
        };
        if (autoNormalizeOn)
            fillHalf ({ 0.0f, 0.0f, mid, height });
        if (gainLinkOn)
            fillHalf ({ mid, 0.0f, width - mid, height });
    }

    // With both halves lit the fill is continuous, and no divider is drawn over it.
    if (!(autoNormalizeOn && gainLinkOn))
    {
        // The divider stops short of the border: a border width of 1 gives an inset of 2 at each
        // end.
        const auto inset = std::max (t + 1.0f, 2.0f);
        g.setColour (style.dividerColour);
        g.drawLine (mid, inset, mid, height - inset, t);
    }

    pillbox::strokeBorder (g, width, height, style, any ? style.borderOnColour : style.borderColour);

    // Letters are centred in halves of the padded area, not of the full width.
    const auto area = pillbox::paddedArea (width, height, style);
    const auto halfWidth = area.getWidth() / 2.0f;
    g.setFont (style.font);
    g.setColour (autoNormalizeOn ? style.textOnColour : style.textColour);
    g.drawText ("N", area.withWidth (halfWidth), juce::Justification::centred, false);
    g.setColour (gainLinkOn ? style.textOnColour : style.textColour);
    g.drawText ("L", area.withX (area.getX() + halfWidth).withWidth (halfWidth), juce::Justification::centred,
                false);
}
} // namespace ui_core
