/*
 * Drives real X input for the tests through a second Xlib connection, whose XTest extension fakes
 * pointer motion, button presses and keys, and then waits until the framework, reading its own
 * connection, has handled them. Impl holds that connection and the type of the wake message; the
 * constructor leaves the connection null when there is no display or no XTest, and `isAvailable`
 * reports that. A press or release first goes through `moveTo`, then sends the button, then waits
 * in `waitFor` for the framework's mouse state to follow. While waiting, `waitFor` keeps calling
 * `wake`, so that events left in Xlib's queue get read.
 */
#include "x_server/XTestInput.h"

#include "XTestKeys.h"
#include "support/MessagePump.h"
#include "x_server/FrameworkEvents.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace test_support
{
struct XTestInput::Impl
{
    // A connection of our own: the framework's is private to it.
    ::Display* display = nullptr;
    // The type of the messages that wake the framework's connection; it ignores them.
    Atom wakeAtom = 0;

    static ::Window windowOf (juce::Component& component)
    {
        auto* peer = component.getPeer();
        return peer != nullptr ? (::Window) peer->getNativeHandle() : 0;
    }

    juce::Point<int> toScreen (juce::Component& component, juce::Point<int> position) const
    {
        auto* peer = component.getPeer();
        if (display == nullptr || peer == nullptr)
            return position;
        // The peer's window holds its component at its origin; the server knows where it is.
        const auto inWindow = peer->getComponent().getLocalPoint (&component, position);
        ::Window child = 0;
        int x = 0, y = 0;
        // Converts from the peer's window to the root window, so a window placed at (100, 50)
        // turns the point (10, 20) into (110, 70).
        XTranslateCoordinates (display, windowOf (component), DefaultRootWindow (display), inWindow.x,
                               inWindow.y, &x, &y, &child);
        return { x, y };
    }

    void motion (juce::Point<int> onScreen) const
    {
        XTestFakeMotionEvent (display, DefaultScreen (display), onScreen.x, onScreen.y, CurrentTime);
        // Processed by the server before this returns, so the framework's connection has it queued.
        XSync (display, False);
    }

    void button (Button which, bool down) const
    {
        // The Button values 1 to 3 are the X button numbers themselves, so the cast gives the
        // button to fake.
        XTestFakeButtonEvent (display, (unsigned) which, down ? True : False, CurrentTime);
        XSync (display, False);
    }
};

XTestInput::XTestInput()
    : impl (std::make_unique<Impl>())
{
    impl->display = XOpenDisplay (nullptr);
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // A connection without XTest is closed and nulled, so the rest of the class sees no display at
    // all.
    if (impl->display != nullptr
        && !XTestQueryExtension (impl->display, &eventBase, &errorBase, &major, &minor))
    {
        XCloseDisplay (impl->display);
        impl->display = nullptr;
    }
    if (impl->display != nullptr)
        impl->wakeAtom = XInternAtom (impl->display, "KXD_TEST_WAKE", False);
}

XTestInput::~XTestInput()
{
    if (impl->display != nullptr)
        XCloseDisplay (impl->display);
}

bool XTestInput::isAvailable() const
{
    return impl->display != nullptr;
}

void XTestInput::wake() const
{
    if (impl->display == nullptr)
        return;
    // Every window of the framework is on its one connection: any shown one wakes it (a pop-up
    // menu's may be on its way out).
    ::Window window = 0;
    // The loop stops at the first peer whose component is showing; one window is enough, since all
    // share the framework's connection.
    for (int i = 0; i < juce::ComponentPeer::getNumPeers() && window == 0; ++i)
        if (auto* peer = juce::ComponentPeer::getPeer (i); peer->getComponent().isShowing())
            window = (::Window) peer->getNativeHandle();
    if (window == 0)
        return;
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = impl->wakeAtom;
    event.xclient.format = 32;
    // With an empty event mask, the server sends the event to the client that created the window,
    // which is the framework's connection. XFlush only pushes the request out and does not wait
    // for the server.
    XSendEvent (impl->display, window, False, NoEventMask, &event);
    XFlush (impl->display);
}

bool XTestInput::waitUntilViewable (juce::Component& component, int timeoutMs) const
{
    return waitFor (
        [&]
        {
            const auto window = Impl::windowOf (component);
            XWindowAttributes attributes {};
            // A zero window is never queried; IsViewable also needs every ancestor mapped, so a
            // window whose parent is hidden keeps the wait going.
            return window != 0 && impl->display != nullptr
                   && XGetWindowAttributes (impl->display, window, &attributes) != 0
                   && attributes.map_state == IsViewable;
        },
        timeoutMs);
}

juce::Point<int> XTestInput::toScreen (juce::Component& component, juce::Point<int> position) const
{
    return impl->toScreen (component, position);
}

juce::Point<int> XTestInput::centreOf (const juce::Component& component)
{
    return component.getLocalBounds().getCentre();
}

bool XTestInput::moveTo (juce::Component& component, juce::Point<int> position)
{
    const auto onScreen = toScreen (component, position);
    impl->motion (onScreen);
    // The framework reads the pointer's position live from the server: this only says that the
    // point lies on the screen.
    const auto arrived = waitFor (
        [onScreen] {
            return juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt()
                   == onScreen;
        });
    // Matching the pointer is not enough: events still queued behind it could make a following
    // press land at an older point.
    return arrived && waitUntilFrameworkHandledInput();
}

bool XTestInput::waitUntilFrameworkHandledInput() const
{
    fetchFrameworkEvents();
    return waitFor ([] { return frameworkEventsWaiting() == 0; });
}

bool XTestInput::press (juce::Component& component, juce::Point<int> position, Button button)
{
    if (!moveTo (component, position))
        return false;
    impl->button (button, true);
    // The press counts as seen once the main mouse source reports dragging, which it does while
    // any button is down.
    return waitFor ([] { return frameworkSeesAButtonDown(); });
}

bool XTestInput::release (juce::Component& component, juce::Point<int> position, Button button)
{
    if (!moveTo (component, position))
        return false;
    impl->button (button, false);
    return waitFor ([] { return !frameworkSeesAButtonDown(); });
}

bool XTestInput::click (juce::Component& component, juce::Point<int> position, Button button)
{
    return press (component, position, button) && release (component, position, button);
}

bool XTestInput::frameworkSeesAButtonDown()
{
    return juce::Desktop::getInstance().getMainMouseSource().isDragging();
}

bool XTestInput::drag (juce::Component& component, juce::Point<int> from, juce::Point<int> to, int steps)
{
    if (!press (component, from))
        return false;
    for (int step = 1; step <= steps; ++step)
        if (!moveTo (component, from + (to - from) * step / steps))
            return false;
    return release (component, to);
}

void XTestInput::typeKey (juce::Component& component, unsigned long keySymbol, bool withControl,
                          bool withShift)
{
    auto* display = impl->display;
    // Without a peer the focus is left as it is, and the key goes to whichever window has it.
    if (const auto window = Impl::windowOf (component); window != 0)
        XSetInputFocus (display, window, RevertToParent, CurrentTime);
    plugin_host::typeXTestKey (display, (KeySym) keySymbol, withControl, withShift);
}
} // namespace test_support
