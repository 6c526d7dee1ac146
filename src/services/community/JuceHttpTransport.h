#pragma once

#include "services/community/HttpTransport.h"
#include "services/community/StreamCanceller.h"

namespace Service
{
// The transport over JUCE's URL and web input stream (libcurl on Linux, the system's internet API
// on Windows).
class JuceHttpTransport final : public HttpTransport
{
public:
    HttpResponse send (const HttpRequest& request) override;
    void cancel() override;

    // The extra request header lines for a request: Content-Type for Post, then Authorization when
    // there is a token, separated by CR LF.
    static juce::String extraHeadersFor (const HttpRequest& request);

private:
    StreamCanceller canceller;
};

// The reply of a connected stream as the transport reports it: status 0 and "Network error"
// without a status, else the status and at most HttpResponse::maxBodyBytes of the body as UTF-8.
HttpResponse readJsonReply (juce::WebInputStream& stream, StreamCanceller& canceller);
} // namespace Service
