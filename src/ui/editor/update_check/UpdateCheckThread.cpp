#include "ui/editor/update_check/UpdateCheckThread.h"

#include <juce_events/juce_events.h>

namespace kxd::update_check
{
UpdateCheckThread::UpdateCheckThread (juce::String baseUrl,
                                      std::function<void (const juce::String& reply)> onReplyToUse)
    : juce::Thread ("UpdateCheck")
    , url (baseUrl + versionPath)
    , onReply (std::move (onReplyToUse))
{
}

UpdateCheckThread::~UpdateCheckThread()
{
    // The owner stops the thread first; this only covers a thread that was never started or has
    // ended.
    stopWithin (2000);
}

void UpdateCheckThread::run()
{
    Service::HttpRequest request;
    request.url = url;
    request.timeoutMs = requestTimeoutMs;
    // The status is not looked at: an error page is told apart by its body.
    const auto reply = transport.send (request);
    if (threadShouldExit())
        return;
    juce::MessageManager::callAsync ([callback = onReply, body = reply.body] { callback (body); });
}

bool UpdateCheckThread::stopWithin (int timeoutMs)
{
    signalThreadShouldExit();
    transport.cancel();
    notify();
    return waitForThreadToExit (timeoutMs);
}
} // namespace kxd::update_check
