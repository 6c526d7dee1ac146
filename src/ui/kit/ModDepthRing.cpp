/*
 * Turns pointer positions on a ring into a modulation depth and draws that depth. hitTest accepts
 * presses only within hitTolerance of the radius and inside the sweep plus a small margin.
 * depthFromPosition converts the pointer to a clockwise angle, clamps it into the sweep, maps it
 * to a 0 to 1 position and subtracts baseValue; the press and drag handlers set the slider to that
 * result. paint draws the track, an arc from the base angle to the modulated angle, and a thumb
 * dot. The owner must keep baseValue current for the mapping to match the knob.
 */
#include "ui/kit/ModDepthRing.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ui_core
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// The hit band reaches a little past both ends of the sweep.
constexpr float sweepHitMargin = 0.05f;

// Angles are measured clockwise from 12 o'clock.
juce::Path arcPath (float cx, float cy, float r, float from, float to)
{
    juce::Path path;
    path.addCentredArc (cx, cy, r, r, 0.0f, from, to, true);
    return path;
}
} // namespace

ModDepthRing::ModDepthRing()
{
    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // An interval of 0 leaves the depth continuous.
    setRange (-1.0, 1.0, 0.0);
    setValue (0.0, juce::dontSendNotification);
}

ModDepthRing::~ModDepthRing() = default;

void ModDepthRing::setStyle (const ModDepthRingStyle& newStyle)
{
    if (newStyle == style)
        return;
    style = newStyle;
    repaint();
}

void ModDepthRing::setRadius (float newRadius)
{
    radius = newRadius;
    repaint();
}

void ModDepthRing::setBaseValue (float newBaseValue)
{
    const auto limited = std::clamp (newBaseValue, 0.0f, 1.0f);
    if (limited == baseValue)
        return;
    baseValue = limited;
    repaint();
}

// Example: a 60 by 60 ring with depthWidth 3 and thumbRadius 4 gets a radius of 30 - 4 = 26, but
// never less than minRadius.
float ModDepthRing::effectiveRadius() const
{
    if (radius > 0.0f)
        return radius;
    return std::max ((float) std::min (getWidth(), getHeight()) / 2.0f
                         - std::max (style.depthWidth, style.thumbRadius),
                     style.minRadius);
}

float ModDepthRing::angleOf (float dx, float dy)
{
    // Screen y grows downward. Straight up (0, -1) gives 0, right gives pi/2, and left gives
    // 3pi/2, which is wrapped to -pi/2.
    auto theta = std::atan2 (dy, dx) + pi / 2.0f;
    if (theta > pi)
        theta -= 2.0f * pi;
    return theta;
}

bool ModDepthRing::hitTest (int x, int y)
{
    const auto dx = (float) x - (float) getWidth() / 2.0f;
    const auto dy = (float) y - (float) getHeight() / 2.0f;
    const auto distance = std::sqrt (dx * dx + dy * dy);
    const auto r = effectiveRadius();
    // Only a band of width 2 * hitTolerance around the radius takes the mouse; the inside stays
    // free for the knob underneath.
    if (distance < r - style.hitTolerance || distance > r + style.hitTolerance)
        return false;
    const auto theta = angleOf (dx, dy);
    return theta >= -style.halfSweep - sweepHitMargin && theta <= style.halfSweep + sweepHitMargin;
}

double ModDepthRing::depthFromPosition (juce::Point<float> position) const
{
    const auto dx = position.x - (float) getWidth() / 2.0f;
    const auto dy = position.y - (float) getHeight() / 2.0f;
    // The exact centre has no angle, so the current depth is kept.
    if (dx == 0.0f && dy == 0.0f)
        return getValue();

    // Below the sweep, the pointer snaps to whichever end of the sweep is nearer.
    const auto a = style.halfSweep;
    auto theta = angleOf (dx, dy);
    if (theta > a)
        theta = theta > a / 2.0f + pi / 2.0f ? -a : a;
    else if (theta < -a)
        theta = theta < -pi / 2.0f - a / 2.0f ? a : -a;

    // A zero sweep has no angle-to-position mapping: the pointer then selects the knob's own position.
    const auto position01 = a > 0.0f ? (double) theta / (2.0 * (double) a) + 0.5 : (double) baseValue;
    return std::clamp (position01 - (double) baseValue, -1.0, 1.0);
}

void ModDepthRing::mouseDown (const juce::MouseEvent& e)
{
    // Replaces the framework's press: the depth jumps to the pointer at once. The framework's drag
    // notifications do not run, so the owner hears of the gesture here, before the jump, to record
    // the depth it starts from.
    pressed = true;
    if (onDragStart)
        onDragStart();
    // A synchronous notification makes listeners see the jump before this call returns, after
    // onDragStart has already run.
    setValue (depthFromPosition (e.position), juce::sendNotificationSync);
}

void ModDepthRing::mouseDrag (const juce::MouseEvent& e)
{
    setValue (depthFromPosition (e.position), juce::sendNotificationSync);
}

void ModDepthRing::mouseUp (const juce::MouseEvent&)
{
    // onDragEnd fires only for a release that follows a recorded press, and the flag is cleared
    // either way.
    if (!std::exchange (pressed, false))
        return;
    if (onDragEnd)
        onDragEnd();
}

void ModDepthRing::paint (juce::Graphics& g)
{
    const auto r = effectiveRadius();
    const auto cx = (float) getWidth() / 2.0f;
    const auto cy = (float) getHeight() / 2.0f;
    const juce::PathStrokeType::JointStyle curved = juce::PathStrokeType::curved;
    const juce::PathStrokeType::EndCapStyle rounded = juce::PathStrokeType::rounded;

    if (style.trackAlpha > 0.0f)
    {
        g.setColour (style.trackColour.withAlpha (style.trackAlpha));
        g.strokePath (arcPath (cx, cy, r, -style.halfSweep, style.halfSweep),
                      juce::PathStrokeType (style.trackWidth, curved, rounded));
    }

    const auto depth = (float) getValue();
    // The modulated position is clamped to [0, 1], so a depth past the end of the range draws at
    // the end. With halfSweep 2.4, baseValue 0.75 and depth 0.5, phi is 2.4 and phiBase is 1.2.
    const auto phi = (std::clamp (depth + baseValue, 0.0f, 1.0f) - 0.5f) * 2.0f * style.halfSweep;
    const auto phiBase = (baseValue - 0.5f) * 2.0f * style.halfSweep;
    // A near-zero span is skipped, since a zero-length stroke with rounded caps would still show
    // as a dot.
    if (std::abs (phi - phiBase) > 0.001f && style.depthAlpha > 0.0f)
    {
        g.setColour (style.depthColour.withAlpha (style.depthAlpha));
        g.strokePath (arcPath (cx, cy, r, std::min (phi, phiBase), std::max (phi, phiBase)),
                      juce::PathStrokeType (style.depthWidth, curved, rounded));
    }

    g.setColour (style.thumbColour.withAlpha (style.thumbAlpha));
    // With angles clockwise from 12 o'clock, x uses sine and y uses minus cosine.
    const auto dotX = cx + std::sin (phi) * r;
    const auto dotY = cy - std::cos (phi) * r;
    g.fillEllipse (dotX - style.thumbRadius, dotY - style.thumbRadius, 2.0f * style.thumbRadius,
                   2.0f * style.thumbRadius);
}
} // namespace ui_core
