// The X headers of the windowing library, for its connection and its lock.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "ui/editor/StrandedWindowEvents.h"

namespace kxd::editor
{
void wakeStrandedWindowEvents (juce::Component& component)
{
#if JUCE_LINUX
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* peer = component.getPeer();
    if (windowSystem == nullptr || peer == nullptr || windowSystem->getDisplay() == nullptr)
        return;
    auto* display = windowSystem->getDisplay();
    auto& x11 = *juce::X11Symbols::getInstance();

    const juce::XWindowSystemUtilities::ScopedXLock lock;
    // Only what was read already: this check itself reads nothing off the connection.
    if (x11.xEventsQueued (display, QueuedAlready) == 0)
        return;

    // A message of a type the window ignores, sent to the client that made the window: itself.
    XEvent wake {};
    wake.xclient.type = ClientMessage;
    wake.xclient.display = display;
    wake.xclient.window = (::Window) peer->getNativeHandle();
    wake.xclient.message_type = XA_INTEGER;
    wake.xclient.format = 32;
    x11.xSendEvent (display, wake.xclient.window, False, NoEventMask, &wake);
    x11.xFlush (display);
#else
    juce::ignoreUnused (component);
#endif
}
} // namespace kxd::editor
