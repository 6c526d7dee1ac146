#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Mouse and key events sent through the peer of a component on the desktop (ScopedDesktopWindow),
// so that the framework's own dispatch handles them: hit testing, enter and exit, click counting,
// keyboard focus. The real pointer does not move. Event times start at `firstEventTimeMs` and step
// by 10 ms, far from the current time, so that a test can tell its own events from the framework's
// fake moves and from a real pointer that happens to cross the window.
namespace test_support
{
class PeerEvents
{
public:
    static constexpr juce::int64 firstEventTimeMs = 1000000000;

    // The component must be on the desktop for the whole life of this object.
    explicit PeerEvents (juce::Component& onDesktop);

    // Positions are in the component's coordinates.
    void move (juce::Point<float> position);
    void press (juce::Point<float> position,
                juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier);
    void drag (juce::Point<float> position);
    void release (juce::Point<float> position);
    // Press, release, press, release: the framework reports the double-click after the second release.
    void doubleClick (juce::Point<float> position);

    // Delivered to the peer's focused component (or its parents); true when one of them used it.
    bool key (const juce::KeyPress& keyPress);

    // True for events this helper sent.
    static bool isSynthesised (const juce::MouseEvent& e);

private:
    void send (juce::Point<float> position, juce::ModifierKeys mods);

    juce::Component& component;
    juce::ModifierKeys heldButtons;
    juce::int64 nextTimeMs = firstEventTimeMs;
};
} // namespace test_support
