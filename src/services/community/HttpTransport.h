#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace Service
{
// One JSON exchange with the community service.
struct HttpRequest
{
    enum class Method : std::uint8_t
    {
        Get = 0,
        Post = 1
    };

    juce::String url; // complete, query string included
    Method method = Method::Get;
    juce::String bearerToken; // empty: no Authorization header
    juce::String body;        // JSON text, sent with Post only
    int timeoutMs = 10000;    // connection time-out
};

struct HttpResponse
{
    int statusCode = 0; // 0 when no reply was received
    juce::String body;  // at most maxBodyBytes of the reply, decoded as UTF-8
    juce::String error; // empty whenever the server answered, whatever the status

    static constexpr int maxBodyBytes = 2 * 1024 * 1024;
};

// The one-request interface through which the community client sends its JSON calls. Called from
// the client's worker thread only, one request at a time.
class HttpTransport
{
public:
    virtual ~HttpTransport() = default;

    // Blocks until the exchange is over or has failed; every failure is reported in the response.
    virtual HttpResponse send (const HttpRequest& request) = 0;

    // Called from another thread while the owner shuts down: ends the exchange in progress, if any,
    // and makes every later send fail at once.
    virtual void cancel() { }
};
} // namespace Service
