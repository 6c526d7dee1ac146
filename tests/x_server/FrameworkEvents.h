#pragma once

namespace test_support
{
// The windowing library's own connection to the X server, as far as input tests need to know what
// it has handled. Message thread only; both do nothing without a display.

// A round trip on that connection: once it returns, every event the server had for the framework
// (all that input sent before it caused) lies in the connection's queue.
void fetchFrameworkEvents();

// The events in that queue that the framework has not handed to its windows yet.
int frameworkEventsWaiting();
} // namespace test_support
