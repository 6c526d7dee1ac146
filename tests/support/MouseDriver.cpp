/*
 * Delivers synthesised mouse gestures straight to the handlers of components under a root, with no
 * peer or display involved. targetAt picks the front-most child under the point, and eventFor
 * builds each event in the target's coordinates from the stored press position, press time and
 * drag flag, with the modifiers and click count the caller passes. hoverOver sends exit and enter
 * only when the target changes. press records the gesture state that drag, release and doubleClick
 * reuse. Those go to the pressed component even after the pointer leaves it, and do nothing once
 * that component is gone.
 */
#include "support/MouseDriver.h"

namespace test_support
{
MouseDriver::MouseDriver (juce::Component& rootToDrive)
    : root (rootToDrive)
{
}

juce::Component* MouseDriver::targetAt (juce::Point<float> position) const
{
    // The root itself need not be visible (it is usually on no desktop); its children are hit-tested
    // as the framework does, front to back.
    const auto point = position.roundToInt();
    // Children are walked from the last index down, which is the front of the z-order, so an
    // overlapping later child wins; when no child takes the point the root itself is the target.
    for (int i = root.getNumChildComponents(); --i >= 0;)
    {
        auto* child = root.getChildComponent (i);
        if (auto* hit = child->getComponentAt (child->getLocalPoint (&root, point)))
            return hit;
    }
    return &root;
}

juce::MouseEvent MouseDriver::eventFor (juce::Component& target, juce::Point<float> position,
                                        juce::ModifierKeys mods, int clicks) const
{
    const auto local = target.getLocalPoint (&root, position);
    // Outside a gesture this still uses the last press position and time, so moves and wheel
    // events carry those of the previous press.
    const auto downLocal = target.getLocalPoint (&root, pressPosition);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), local, mods,
                             juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &target, &target,
                             juce::Time::getCurrentTime(), downLocal, pressTime, clicks, dragged);
}

void MouseDriver::hoverOver (juce::Component* target, juce::Point<float> position)
{
    // A move within the same component sends no further enter or exit.
    if (hovered.getComponent() == target)
        return;
    if (auto* previous = hovered.getComponent())
        previous->mouseExit (eventFor (*previous, position, {}, 0));
    hovered = target;
    if (target != nullptr)
        target->mouseEnter (eventFor (*target, position, {}, 0));
}

void MouseDriver::move (juce::Point<float> position)
{
    auto* target = targetAt (position);
    hoverOver (target, position);
    target->mouseMove (eventFor (*target, position, {}, 0));
}

void MouseDriver::exit()
{
    // exit takes no position, so the exit event is placed at the last press position.
    hoverOver (nullptr, pressPosition);
}

void MouseDriver::press (juce::Point<float> position, juce::ModifierKeys buttons)
{
    auto* target = targetAt (position);
    hoverOver (target, position);
    const auto now = juce::Time::getCurrentTime();
    // A press on the same component less than 4 px from the last press and within the double-click
    // timeout counts on: two quick presses give 2, a third gives 3; any other press starts again
    // at 1.
    const bool quickRepeat =
        pressedOn.getComponent() == target && pressPosition.getDistanceFrom (position) < 4.0f
        && (now - pressTime).inMilliseconds() < juce::MouseEvent::getDoubleClickTimeout();
    clickCount = quickRepeat ? clickCount + 1 : 1;
    pressedOn = target;
    pressPosition = position;
    pressTime = now;
    pressButtons = buttons;
    dragged = false;
    target->mouseDown (eventFor (*target, position, buttons, clickCount));
}

void MouseDriver::drag (juce::Point<float> position, juce::ModifierKeys keys)
{
    auto* target = pressedOn.getComponent();
    if (target == nullptr)
        return;
    // Once any drag step leaves the press point the flag stays set for the gesture, even if the
    // pointer returns.
    dragged = dragged || position.getDistanceFrom (pressPosition) > 0.0f;
    // The extra keys are added to the pressed buttons, so Shift held mid-drag gives left button
    // plus Shift.
    target->mouseDrag (eventFor (*target, position, pressButtons.withFlags (keys.getRawFlags()), clickCount));
}

void MouseDriver::release (juce::Point<float> position)
{
    auto* target = pressedOn.getComponent();
    if (target == nullptr)
        return;
    // The framework reports the buttons that were down when the release came.
    target->mouseUp (eventFor (*target, position, pressButtons, clickCount));
}

void MouseDriver::click (juce::Point<float> position, juce::ModifierKeys buttons)
{
    press (position, buttons);
    release (position);
}

void MouseDriver::doubleClick (juce::Point<float> position)
{
    click (position);
    click (position);
    // The double-click event carries a count of 2 whatever the stored count reached.
    if (auto* target = pressedOn.getComponent())
        target->mouseDoubleClick (eventFor (*target, position, pressButtons, 2));
}

void MouseDriver::dragAlong (juce::Point<float> from, juce::Point<float> to, int steps)
{
    press (from);
    // A step count below 1 is treated as 1, a single drag straight to `to`; with 8 steps the first
    // drag lands one eighth of the way.
    for (int i = 1; i <= juce::jmax (1, steps); ++i)
        drag (from + (to - from) * ((float) i / (float) juce::jmax (1, steps)));
    release (to);
}

void MouseDriver::wheel (juce::Point<float> position, float deltaY)
{
    auto* target = targetAt (position);
    juce::MouseWheelDetails details;
    details.deltaX = 0.0f;
    details.deltaY = deltaY;
    details.isReversed = false;
    details.isSmooth = false;
    details.isInertial = false;
    // Wheel events skip hoverOver, so no enter or exit is sent for them.
    target->mouseWheelMove (eventFor (*target, position, {}, 0), details);
}
} // namespace test_support
