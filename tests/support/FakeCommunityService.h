#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

namespace test_support
{
// The fake community service (tests/fake_community/server.py) in a child process of its own,
// listening on 127.0.0.1 at a free port that it writes to a file in `folder`. Each test process
// starts its own, so parallel test processes never share one.
class FakeCommunityService
{
public:
    explicit FakeCommunityService (const juce::File& folder);
    ~FakeCommunityService();

    FakeCommunityService (const FakeCommunityService&) = delete;
    FakeCommunityService& operator= (const FakeCommunityService&) = delete;

    bool isRunning() const { return port > 0; }
    int getPort() const { return port; }
    juce::String getBaseUrl() const { return "http://127.0.0.1:" + juce::String (port); }
    // What the server wrote to its standard error, for failure messages.
    juce::String getLog() const;

    // Control endpoints; `json` is the request body.
    void reset();
    void seed (const juce::String& json);
    void script (const juce::String& json);
    void expireToken (const juce::String& accessToken = {});
    // Lets the requests held by a script with "hold": name go on.
    void release (const juce::String& holdName);
    // The requests the server received outside its control endpoints, oldest first: objects with
    // "method", "path", "query", "headers" ([name, value] pairs in the order sent) and "body".
    juce::Array<juce::var> requests();

    // A URL on 127.0.0.1 whose port was just bound and closed again: nothing listens there.
    static juce::String closedPortUrl();

private:
    juce::var control (const juce::String& method, const juce::String& path, const juce::String& json = {});

    juce::File folder;
    pid_t pid = 0;
    int port = 0;
};

// The value of the header `name` (ignoring case) in a recorded request; empty when absent.
juce::String recordedHeader (const juce::var& request, const juce::String& name);
// Names of the recorded request's headers, in the order they were sent.
juce::StringArray recordedHeaderNames (const juce::var& request);
} // namespace test_support
