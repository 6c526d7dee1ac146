#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace plugin_host
{
// A key symbol (XK_...) pressed and released through the XTest extension, with Control and Shift
// held around it when asked, to whichever window has the input focus; sent and processed by the
// server before this returns. X11 reports a letter typed with Shift as the upper-case one.
inline void typeXTestKey (::Display* display, KeySym keySymbol, bool withControl, bool withShift)
{
    const auto control = XKeysymToKeycode (display, XK_Control_L);
    const auto shift = XKeysymToKeycode (display, XK_Shift_L);
    const auto key = XKeysymToKeycode (display, keySymbol);
    if (withControl)
        XTestFakeKeyEvent (display, control, True, CurrentTime);
    if (withShift)
        XTestFakeKeyEvent (display, shift, True, CurrentTime);
    XTestFakeKeyEvent (display, key, True, CurrentTime);
    XTestFakeKeyEvent (display, key, False, CurrentTime);
    if (withShift)
        XTestFakeKeyEvent (display, shift, False, CurrentTime);
    if (withControl)
        XTestFakeKeyEvent (display, control, False, CurrentTime);
    XSync (display, False);
}
} // namespace plugin_host
