/*
 * Checks for a usable X display, keeps X protocol errors from stopping the tests, and puts a
 * component on the desktop for one scope.
 */
#include "support/Display.h"

#include <X11/Xlib.h>

namespace test_support
{
bool hasDisplay()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty()
           && juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

namespace
{
int ignoreXError (::Display*, XErrorEvent*)
{
    // Returning 0 ignores the error instead of letting Xlib's default handler end the process.
    return 0;
}
} // namespace

void installLenientXErrorHandler()
{
    XSetErrorHandler (ignoreXError);
}

ScopedDesktopWindow::ScopedDesktopWindow (juce::Component& c)
    : component (c)
{
    component.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    component.setVisible (true);
}

ScopedDesktopWindow::~ScopedDesktopWindow()
{
    component.setVisible (false);
    component.removeFromDesktop();
}
} // namespace test_support
