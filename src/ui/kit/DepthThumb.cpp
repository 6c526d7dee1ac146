/*
 * Maps a depth, measured from baseValue, onto the vertical trackArea: trackYOf turns a value into
 * a height, thumbBounds puts the round thumb at baseValue plus depth, and paint draws a rail, a
 * bar from base to base plus depth, and the thumb. The mouse handlers share the hovered and
 * dragging flags: a press on a visible thumb starts a drag, each move turns the pointer height
 * into a new depth for onDepthChange, and the release ends it.
 */
#include "ui/kit/DepthThumb.h"

#include <algorithm>
#include <cmath>

namespace ui_core
{
namespace
{
// Depths this small count as none: no bar, and the thumb only while shown at zero.
constexpr double noDepth = 1e-9;
} // namespace

DepthThumb::DepthThumb()
{
    setInterceptsMouseClicks (true, false);
}

DepthThumb::~DepthThumb() = default;

void DepthThumb::setDepth (double newDepth)
{
    // NaN would pass through std::clamp unchanged and never equal the stored depth.
    if (std::isnan (newDepth))
        return;
    // This limit differs from a drag's: with range 0 to 1 and base 0.3 a drag stays in -0.3 to
    // 0.7, while setDepth accepts 1, whose point 1.3 trackYOf pins to the top.
    const auto limited = std::clamp (newDepth, -1.0, 1.0);
    if (limited == depth)
        return;
    depth = limited;
    repaint();
}

void DepthThumb::setThumbVisible (bool shouldBeVisible)
{
    if (shouldBeVisible == thumbVisible)
        return;
    thumbVisible = shouldBeVisible;
    if (!thumbVisible && hovered)
    {
        hovered = false;
        if (onHoverChange)
            onHoverChange (false);
    }
    repaint();
}

double DepthThumb::thumbSize() const
{
    return std::max (thumbDiameter, 6.0);
}

float DepthThumb::trackYOf (double value) const
{
    // Taking the lower and upper of the two bounds keeps the clamp valid in either order; the
    // 1e-12 divisor floor puts every value at the bottom for an empty or reversed range.
    const auto clamped = std::clamp (value, std::min (rangeMin, rangeMax), std::max (rangeMin, rangeMax));
    const auto n = std::clamp ((clamped - rangeMin) / std::max (rangeMax - rangeMin, 1e-12), 0.0, 1.0);
    // Screen y grows downward, so n of 1 is the top: track y 10, height 100, range 0 to 1 and
    // value 0.25 give y 85.
    return trackArea.getY() + trackArea.getHeight() - (float) n * trackArea.getHeight();
}

juce::Rectangle<float> DepthThumb::thumbBounds() const
{
    const auto s = (float) thumbSize();
    // The thumb sits against the track's right edge, centred on baseValue plus depth.
    return { trackArea.getRight() - s, trackYOf (baseValue + depth) - s / 2.0f, s, s };
}

bool DepthThumb::hitThumb (juce::Point<float> position) const
{
    return thumbBounds().expanded (4.0f).contains (position);
}

bool DepthThumb::updateHover (juce::Point<float> position)
{
    // Returns true only when the flag flips, so mouseMove repaints just then.
    const auto nowHovered = thumbVisible && hitThumb (position);
    if (nowHovered == hovered)
        return false;
    hovered = nowHovered;
    if (onHoverChange)
        onHoverChange (hovered);
    return true;
}

void DepthThumb::mouseMove (const juce::MouseEvent& e)
{
    if (updateHover (e.position))
        repaint();
}

void DepthThumb::mouseEnter (const juce::MouseEvent& e)
{
    updateHover (e.position);
    repaint();
}

void DepthThumb::mouseExit (const juce::MouseEvent&)
{
    if (hovered)
    {
        hovered = false;
        if (onHoverChange)
            onHoverChange (false);
    }
    repaint();
}

void DepthThumb::mouseDown (const juce::MouseEvent& e)
{
    // A press away from the thumb starts no drag, so the rail itself is not clickable.
    if (!thumbVisible || !hitThumb (e.position))
        return;
    dragging = true;
    if (onDragStart)
        onDragStart();
    repaint();
}

void DepthThumb::mouseDrag (const juce::MouseEvent& e)
{
    // A track without height maps no pointer height to a depth: such a drag reports nothing.
    if (!dragging || !(trackArea.getHeight() > 0.0f))
        return;
    // Absolute mapping, not a delta: track y 0, height 200 and pointer y 50 give t 0.75; with
    // range 0 to 1 and base 0.5 that is depth 0.25.
    const auto t =
        std::clamp (1.0 - (double) (e.position.y - trackArea.getY()) / trackArea.getHeight(), 0.0, 1.0);
    const auto candidate = rangeMin + t * (rangeMax - rangeMin) - baseValue;
    const auto lowest = rangeMin - baseValue;
    const auto highest = rangeMax - baseValue;
    const auto newDepth = std::max (lowest, std::min (candidate, highest));
    // No callback when the depth is unchanged or not finite.
    if (!std::isfinite (newDepth) || newDepth == depth)
        return;
    depth = newDepth;
    if (onDepthChange)
        onDepthChange (depth);
    repaint();
}

void DepthThumb::mouseUp (const juce::MouseEvent&)
{
    if (!dragging)
        return;
    dragging = false;
    if (onDragEnd)
        onDragEnd();
    repaint();
}

void DepthThumb::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (!thumbVisible || !hitThumb (e.position))
        return;
    if (onDoubleClick)
        onDoubleClick();
    else if (onDoubleClickDepth)
        onDoubleClickDepth (depth);
}

void DepthThumb::paint (juce::Graphics& g)
{
    // Negated greater-than tests also skip painting for a NaN size.
    if (!(trackArea.getWidth() > 0.0f) || !(trackArea.getHeight() > 0.0f))
        return;
    if (railColour.isTransparent() && depthColour.isTransparent())
        return;

    const auto s = (float) thumbSize();
    const auto b = (float) std::max (barWidth, 1.0);
    const auto cx = trackArea.getRight() - s / 2.0f;

    if (thumbVisible && !railColour.isTransparent())
    {
        g.setColour (railColour);
        g.fillRoundedRectangle ({ cx - b / 2.0f, trackArea.getY(), b, trackArea.getHeight() }, b / 2.0f);
    }

    const auto hasDepth = std::abs (depth) > noDepth;
    if (thumbVisible && hasDepth && !depthColour.isTransparent())
    {
        const auto ya = trackYOf (baseValue);
        const auto yb = trackYOf (baseValue + depth);
        g.setColour (depthColour);
        // The top and absolute height let the bar grow up or down from the base.
        g.fillRoundedRectangle ({ cx - b / 2.0f, std::min (ya, yb), b, std::abs (yb - ya) }, b / 2.0f);
    }

    // The thumb uses the depth colour, so a transparent depth colour hides it along with the bar.
    if (thumbVisible && !depthColour.isTransparent() && (hasDepth || showAtZero))
    {
        g.setColour (depthColour);
        g.fillEllipse (thumbBounds());
    }
}
} // namespace ui_core
