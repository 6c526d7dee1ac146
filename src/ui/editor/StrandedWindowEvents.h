#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kxd::editor
{
// A plug-in's window events reach it only when the host's run loop sees bytes on the X connection.
// The windowing library reads the connection for its own round trips (its repaint timer waits for
// paint completions that way) and leaves any key or mouse events that came along in its queue,
// where they sit, unseen, until the next event arrives: a Ctrl+Z typed while nothing else happens
// would do nothing until the pointer moves. When events wait in that queue, this sends the
// component's own window an empty message, so that the run loop wakes and hands all of them on.
// Message thread only; does nothing off X11 or without a window.
void wakeStrandedWindowEvents (juce::Component& component);
} // namespace kxd::editor
