#pragma once

#include "support/MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace test_support
{
// Real pointer and key input for components of this process on the desktop, through the X server's
// XTest extension, as a user's would arrive: the framework reads it from its own connection while
// the message loop is pumped (the pointer calls pump it until the framework has seen them; after
// keys, `waitFor`), so it goes through hit testing, the pointer grab, keyboard focus and the key
// translation of a real session. Positions are in the coordinates of the component given; it may
// live in any window of this process (a pop-up menu's too), and its top-level window's place on
// the screen comes from the server. Message thread only.
class XTestInput
{
public:
    enum class Button
    {
        left = 1,
        middle = 2,
        right = 3
    };

    // Opens a connection of its own; `isAvailable()` tells whether there is a display with XTest.
    XTestInput();
    ~XTestInput();

    XTestInput (const XTestInput&) = delete;
    XTestInput& operator= (const XTestInput&) = delete;

    bool isAvailable() const;

    // Waits, delivering messages, until the component's top-level window is mapped and viewable on
    // the server (input and focus before that go nowhere).
    bool waitUntilViewable (juce::Component& component, int timeoutMs = 30000) const;

    // Makes the framework read the events the server holds for it. It reads them when its
    // connection has data; a round trip that the framework makes meanwhile (its hover timers ask
    // for the pointer's position) moves them into Xlib's queue, where they wait, unseen, until
    // the next event arrives. A message of no meaning sent to one of its windows is that event.
    void wake() const;

    // Delivers messages until `condition` holds or the time-out passes, waking the framework's
    // connection every few milliseconds, so that input sent before is seen; the last value.
    template <typename Condition>
    bool waitFor (Condition condition, int timeoutMs = 30000) const
    {
        auto lastWake = juce::Time::getMillisecondCounter();
        wake();
        return test_support::pumpUntil (
            [&]
            {
                if (const auto now = juce::Time::getMillisecondCounter(); now - lastWake >= wakeIntervalMs)
                {
                    wake();
                    lastWake = now;
                }
                return condition();
            },
            timeoutMs);
    }

    // The screen position of a point of a component on the desktop, as the server has it.
    juce::Point<int> toScreen (juce::Component& component, juce::Point<int> position) const;

    // Returns once the framework has handled the pointer's move there (false when it did not within
    // the time-out), so that what it does on entering and leaving has happened: the point must lie
    // in a window of this process.
    bool moveTo (juce::Component& component, juce::Point<int> position);
    // Moves there and presses the button, which stays down until `release`: a hold, or the start of
    // a drag (`moveTo` with the button down drags). A press and a release each return once the
    // framework has seen them (false when it did not within the time-out), as a user's hand gives
    // it time to: the framework asks the server for the buttons' state now and then, and a release
    // sent right behind the press could make it forget the press before it handled it.
    bool press (juce::Component& component, juce::Point<int> position, Button button = Button::left);
    bool release (juce::Component& component, juce::Point<int> position, Button button = Button::left);
    bool click (juce::Component& component, juce::Point<int> position, Button button = Button::left);
    // Press at `from`, move in even steps to `to`, release there.
    bool drag (juce::Component& component, juce::Point<int> from, juce::Point<int> to, int steps = 12);

    // The centre of a component, in its own coordinates, for the calls above.
    static juce::Point<int> centreOf (const juce::Component& component);

    // An X key symbol (XK_...) pressed and released with Control and Shift held when asked. The
    // component's top-level window is given the input focus first, as a click on it would. X11
    // reports a letter with Shift as the upper-case one (Ctrl+Shift+Z arrives as 'Z').
    void typeKey (juce::Component& component, unsigned long keySymbol, bool withControl = false,
                  bool withShift = false);

private:
    static constexpr juce::uint32 wakeIntervalMs = 10;

    // Waits until the framework has handed on every event that the input sent so far caused. The
    // server handles input at once; the framework reads it late when a round trip of its own has
    // left the events in its queue (`wake`). A press sent while the moves before it still wait
    // there lands where the pointer was: the first move the framework handles after it read the
    // buttons' live state from the server (an open pop-up menu does, and the framework then reads
    // them again with that move) finds the new press already down, and presses there.
    bool waitUntilFrameworkHandledInput() const;

    // Whether the framework's mouse has a button down, as it last handled the mouse's events.
    static bool frameworkSeesAButtonDown();

    struct Impl;
    std::unique_ptr<Impl> impl;
};
} // namespace test_support
