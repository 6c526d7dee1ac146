#pragma once

#include "support/MessagePump.h"
#include "support/PeerEvents.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace test_support
{
// Holds the real pointer at a place on screen until `condition` holds, for tests of what timers
// that read the real pointer do (hover rules). The place is asked again and the pointer put back
// on every try: tests beside this one on the same display may move it, and a component's place can
// move meanwhile (a panel animating to a new height). The warp's enter and exit reach the window
// only in some builds (not under ThreadSanitizer), so the same move also goes through the window's
// peer when `events` is given (`window` is the component on the desktop that `events` drives). The
// bound is long: each try waits for the timers' ticks, which under a sanitizer on a loaded machine
// can take seconds.
inline bool holdPointerUntil (const std::function<juce::Point<int>()>& screenPlace,
                              const std::function<bool()>& condition, PeerEvents* events = nullptr,
                              juce::Component* window = nullptr)
{
    return pumpUntil (
        [&]
        {
            const auto where = screenPlace();
            juce::Desktop::setMousePosition (where);
            if (events != nullptr && window != nullptr)
                events->move (window->getLocalPoint (nullptr, where).toFloat());
            return condition();
        },
        30000);
}
} // namespace test_support
