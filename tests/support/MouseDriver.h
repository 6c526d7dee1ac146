#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Synthesised mouse gestures on a component, delivered as the framework would: to the deepest
// child under the point that takes clicks, in that child's coordinates, with press position, time,
// click count and drag flag kept across a gesture. Needs no display.
namespace test_support
{
class MouseDriver
{
public:
    // Positions are in the coordinates of `root`.
    explicit MouseDriver (juce::Component& root);

    void move (juce::Point<float> position);
    void exit();
    void press (juce::Point<float> position,
                juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier);
    // `keys` are modifier keys held now in addition to the pressed buttons (Shift pressed mid-drag).
    void drag (juce::Point<float> position, juce::ModifierKeys keys = {});
    void release (juce::Point<float> position);

    void click (juce::Point<float> position,
                juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier);
    // Press, release, press, release, double-click: the order in which the framework reports it.
    void doubleClick (juce::Point<float> position);
    // Press at `from`, drag through `steps` even steps to `to`, release there.
    void dragAlong (juce::Point<float> from, juce::Point<float> to, int steps = 8);
    void wheel (juce::Point<float> position, float deltaY);

private:
    juce::Component* targetAt (juce::Point<float> position) const;
    juce::MouseEvent eventFor (juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods,
                               int clicks) const;
    void hoverOver (juce::Component* target, juce::Point<float> position);

    juce::Component& root;
    juce::Component::SafePointer<juce::Component> hovered;
    juce::Component::SafePointer<juce::Component> pressedOn;
    juce::Point<float> pressPosition;
    juce::Time pressTime;
    juce::ModifierKeys pressButtons;
    int clickCount = 1;
    bool dragged = false;
};
} // namespace test_support
