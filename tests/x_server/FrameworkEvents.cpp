// The X headers of the windowing library, for its connection and its lock. A file of its own, out
// of the precompiled headers and the unity batches, since the macro must come before the headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "x_server/FrameworkEvents.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace test_support
{
namespace
{
::Display* frameworkDisplay()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
}
} // namespace

void fetchFrameworkEvents()
{
    if (auto* display = frameworkDisplay())
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        juce::X11Symbols::getInstance()->xSync (display, False);
    }
}

int frameworkEventsWaiting()
{
    auto* display = frameworkDisplay();
    if (display == nullptr)
        return 0;
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    // Only what was read already: this check itself reads nothing off the connection.
    return juce::X11Symbols::getInstance()->xEventsQueued (display, QueuedAlready);
}
} // namespace test_support
