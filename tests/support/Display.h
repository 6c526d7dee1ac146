#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// Checks that need a real window (a peer on an X display). scripts/test.sh runs the release and
// AddressSanitizer tests under xvfb-run and the ThreadSanitizer tests without a display (CI time);
// without DISPLAY such checks skip with a message.
namespace test_support
{
bool hasDisplay();

// Without a window manager, X reports errors (BadAtom, BadWindow) for requests a window manager
// would have answered; JUCE installs its lenient handler only in a standalone app, so tests install
// one too. Called by the test main; harmless without a display.
void installLenientXErrorHandler();

// Puts a component on the desktop as a plain top-level window for the scope; removes it after.
class ScopedDesktopWindow
{
public:
    explicit ScopedDesktopWindow (juce::Component& component);
    ~ScopedDesktopWindow();

    ScopedDesktopWindow (const ScopedDesktopWindow&) = delete;
    ScopedDesktopWindow& operator= (const ScopedDesktopWindow&) = delete;

private:
    juce::Component& component;
};
} // namespace test_support

#define KXD_SKIP_WITHOUT_DISPLAY()                                                                           \
    do                                                                                                       \
    {                                                                                                        \
        if (!test_support::hasDisplay())                                                                     \
            GTEST_SKIP()                                                                                     \
                << "needs a display (DISPLAY is not set): scripts/test.sh runs the release and "             \
                   "AddressSanitizer tests under xvfb-run, and the ThreadSanitizer tests without a "         \
                   "display to keep CI within its time";                                                     \
    } while (false)
