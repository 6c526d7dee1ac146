/*
 * Keeps the state the display sets through its setters and draws the marker from it, either as a
 * dot or as a bar. The colour's alpha is multiplied by the opacity, and a wider halo at a quarter
 * of that opacity shows while the marker is hovered or pressed. The mouse handlers track hover and
 * press and forward the gestures to the std::function callbacks, each of which is called only when
 * set. hitTest limits which presses reach those handlers. Drag callbacks run only between a
 * mouseDown that set `pressed` and the matching mouseUp.
 */
#include "ui/curve_editor/BiasIndicatorDot.h"

#include "ui/curve_editor/ReplaceAlpha.h"

#include <algorithm>
#include <cmath>

namespace ui_core
{
namespace
{
// Float setters compare through this test, so changes within JUCE's approximate-equality tolerance
// cause no repaint.
bool differs (float a, float b)
{
    return !juce::approximatelyEqual (a, b);
}

} // namespace

BiasIndicatorDot::BiasIndicatorDot()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // The component takes clicks itself but passes none to children. hitTest then narrows which
    // points count.
    setInterceptsMouseClicks (true, false);
}

void BiasIndicatorDot::setCentre (juce::Point<float> newCentre)
{
    if (newCentre == centre)
        return;
    centre = newCentre;
    repaint();
}

void BiasIndicatorDot::setOpacity (float newOpacity)
{
    // Clamping before the comparison means, for example, that 1.4 becomes 1.0 and does not repaint
    // when the opacity is already 1.
    newOpacity = std::clamp (newOpacity, 0.0f, 1.0f);
    if (!differs (newOpacity, opacity))
        return;
    opacity = newOpacity;
    repaint();
}

// `pressed` is left as it is, so a drag already under way still reaches mouseUp and onDragEnd
// after interaction is turned off.
void BiasIndicatorDot::setInteractive (bool shouldBeInteractive)
{
    interactive = shouldBeInteractive;
    if (!interactive && hovered)
    {
        hovered = false;
        repaint();
    }
}

void BiasIndicatorDot::setRadii (float newRadius, float newHitRadius)
{
    if (!differs (newRadius, radius) && !differs (newHitRadius, hitRadius))
        return;
    radius = newRadius;
    hitRadius = newHitRadius;
    repaint();
}

void BiasIndicatorDot::setBarWidths (float newBarWidth, float newBarHitWidth)
{
    if (!differs (newBarWidth, barWidth) && !differs (newBarHitWidth, barHitWidth))
        return;
    barWidth = newBarWidth;
    barHitWidth = newBarHitWidth;
    repaint();
}

void BiasIndicatorDot::setColour (juce::Colour newColour)
{
    if (newColour == colour)
        return;
    colour = newColour;
    repaint();
}

void BiasIndicatorDot::setBarMode (bool shouldShowBar)
{
    if (shouldShowBar == barMode)
        return;
    barMode = shouldShowBar;
    repaint();
}

void BiasIndicatorDot::setBarRange (float top, float bottom)
{
    if (!differs (top, barTop) && !differs (bottom, barBottom))
        return;
    barTop = top;
    barBottom = bottom;
    repaint();
}

// For example, a top of 100 and a bottom of 102 with radius 3.5 are shorter than 7, so the extent
// becomes 97.5 to 104.5 around the middle, 101. The max keeps the range's end from falling before
// its start.
juce::Range<float> BiasIndicatorDot::getBarExtent() const noexcept
{
    auto top = barTop, bottom = barBottom;
    if (bottom - top < 2.0f * radius)
    {
        const auto middle = (top + bottom) * 0.5f;
        top = middle - radius;
        bottom = middle + radius;
    }
    return { top, std::max (bottom, top) };
}

// A dot is hit within hitRadius of its centre. A bar is hit within half its hit width on either
// side and up to 4 pixels beyond either end.
bool BiasIndicatorDot::hitTest (int x, int y)
{
    if (!interactive)
        return false;
    const juce::Point<float> p ((float) x, (float) y);
    if (!barMode)
        return p.getDistanceFrom (centre) <= hitRadius;
    const auto bar = getBarExtent();
    return std::abs (p.x - centre.x) <= barHitWidth / 2.0f && p.y >= bar.getStart() - 4.0f
           && p.y <= bar.getEnd() + 4.0f;
}

void BiasIndicatorDot::paint (juce::Graphics& g)
{
    // A fully transparent marker draws nothing but can still be hit while interactive.
    if (opacity <= 0.0f)
        return;
    const auto showHalo = hovered || pressed;
    if (barMode)
    {
        const auto bar = getBarExtent();
        if (showHalo)
        {
            g.setColour (multiplyAlpha (colour, 0.25f * opacity));
            g.fillRoundedRectangle (centre.x - barHitWidth / 2.0f, bar.getStart(), barHitWidth,
                                    bar.getLength(), barHitWidth / 2.0f);
        }
        g.setColour (multiplyAlpha (colour, opacity));
        g.fillRoundedRectangle (centre.x - barWidth / 2.0f, bar.getStart(), barWidth, bar.getLength(),
                                barWidth / 2.0f);
        return;
    }
    if (showHalo)
    {
        g.setColour (multiplyAlpha (colour, 0.25f * opacity));
        g.fillEllipse (centre.x - hitRadius, centre.y - hitRadius, 2.0f * hitRadius, 2.0f * hitRadius);
    }
    g.setColour (multiplyAlpha (colour, opacity));
    g.fillEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
}

// Entering is ignored while not interactive, but leaving always clears the hover so it cannot stay
// lit.
void BiasIndicatorDot::mouseEnter (const juce::MouseEvent&)
{
    if (!interactive)
        return;
    hovered = true;
    repaint();
}

void BiasIndicatorDot::mouseExit (const juce::MouseEvent&)
{
    if (!hovered)
        return;
    hovered = false;
    repaint();
}

void BiasIndicatorDot::mouseDown (const juce::MouseEvent&)
{
    if (!interactive)
        return;
    // `pressed` is set before onDragStart so that drags arriving after the callback are forwarded.
    pressed = true;
    repaint();
    if (onDragStart)
        onDragStart();
}

void BiasIndicatorDot::mouseDrag (const juce::MouseEvent& e)
{
    if (pressed && onDrag)
        onDrag (e.position);
}

// onDragEnd runs once for each press the marker accepted, and never for a release without one.
void BiasIndicatorDot::mouseUp (const juce::MouseEvent&)
{
    if (!pressed)
        return;
    pressed = false;
    repaint();
    if (onDragEnd)
        onDragEnd();
}

void BiasIndicatorDot::mouseDoubleClick (const juce::MouseEvent&)
{
    if (interactive && onDoubleClick)
        onDoubleClick();
}
} // namespace ui_core
