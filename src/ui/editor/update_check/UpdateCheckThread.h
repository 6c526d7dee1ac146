#pragma once

#include "services/community/JuceHttpTransport.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace kxd::update_check
{
// Asks the maker's web server for the latest released version on a thread of its own,
// "UpdateCheck", and hands the reply text (empty when nothing came back) to onReply through an
// asynchronous call on the message thread, unless the thread was asked to stop first.
class UpdateCheckThread : public juce::Thread
{
public:
    static constexpr const char* versionPath = "/api/plugins/karvex-distortion/version";
    static constexpr int requestTimeoutMs = 5000;

    // `baseUrl` without a trailing slash; `onReply` runs on the message thread and must itself
    // check that whatever it touches still exists.
    UpdateCheckThread (juce::String baseUrl, std::function<void (const juce::String& reply)> onReply);
    ~UpdateCheckThread() override;

    void run() override;

    // Asks the thread to stop, cuts the request short and waits up to `timeoutMs` for the thread to
    // end. Never kills it (the framework's stopThread would, perhaps inside the network library):
    // false when it is still running.
    bool stopWithin (int timeoutMs);

private:
    juce::String url;
    std::function<void (const juce::String&)> onReply;
    Service::JuceHttpTransport transport;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateCheckThread)
};
} // namespace kxd::update_check
