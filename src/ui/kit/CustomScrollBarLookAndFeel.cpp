/*
 * Paints the scroll bar from the public style record: the track is filled only when its colour has
 * any alpha, then a rounded thumb is laid along the bar's axis at the offset and length the
 * framework passes in.
 */
#include "ui/kit/CustomScrollBarLookAndFeel.h"

namespace ui_core
{
void CustomScrollBarLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width,
                                                int height, bool isScrollbarVertical, int thumbStartPosition,
                                                int thumbSize, bool isMouseOver, bool isMouseDown)
{
    const auto track = isMouseOver ? style.trackHoverColour : style.trackColour;
    if (track.getAlpha() != 0)
    {
        g.setColour (track);
        g.fillRect (x, y, width, height);
    }

    // Pressed outranks hover, which outranks the plain thumb colour.
    const auto thumbColour =
        isMouseDown ? style.thumbPressedColour : (isMouseOver ? style.thumbHoverColour : style.thumbColour);
    const auto thumb = isScrollbarVertical
                           ? juce::Rectangle<int> (x, y + thumbStartPosition, width, thumbSize)
                           : juce::Rectangle<int> (x + thumbStartPosition, y, thumbSize, height);
    g.setColour (thumbColour);
    g.fillRoundedRectangle (thumb.toFloat(), style.thumbCornerRadius);
}

int CustomScrollBarLookAndFeel::getDefaultScrollbarWidth()
{
    // The cast drops any fraction of the style width.
    return (int) style.width;
}
} // namespace ui_core
