/*
 * Sends one JSON request through JUCE's web stream. send refuses addresses that fail
 * checkServiceAddress and tokens holding line breaks, then builds the URL and headers. It attaches
 * the stream to the canceller so that cancel can reach it from another thread. readJsonReply then
 * reads the status and at most the body cap. Every failure comes back as a response with status 0
 * and an error text.
 */
#include "services/community/JuceHttpTransport.h"

#include "services/community/ServiceAddress.h"
#include "services/community/Utf8Text.h"

namespace Service
{
namespace
{
const char* const networkError = "Network error";

HttpResponse failure (const juce::String& error)
{
    HttpResponse response;
    response.error = error;
    return response;
}

} // namespace

juce::String JuceHttpTransport::extraHeadersFor (const HttpRequest& request)
{
    juce::String headers;
    if (request.method == HttpRequest::Method::Post)
        headers << "Content-Type: application/json";
    if (request.bearerToken.isNotEmpty())
    {
        // CR LF goes in only when both lines are present, so a Get with a token carries just the
        // Authorization line.
        if (headers.isNotEmpty())
            headers << "\r\n";
        headers << "Authorization: Bearer " << request.bearerToken;
    }
    return headers;
}

HttpResponse JuceHttpTransport::send (const HttpRequest& request)
{
    if (const auto refusal = checkServiceAddress (request.url); refusal.isNotEmpty())
        return failure (refusal);
    // The token goes into a header line: a line break in it would add headers of its own.
    if (request.bearerToken.containsAnyOf ("\r\n"))
        return failure ("Refused request: the access token holds a line break");

    const bool isPost = request.method == HttpRequest::Method::Post;
    // Sent exactly as built: parsing would re-escape the caller's query string.
    auto url = juce::URL::createWithoutParsing (request.url);
    if (isPost)
    {
        const auto utf8 = request.body.toRawUTF8();
        // getNumBytesAsUTF8 excludes the terminating null, so only the body's own bytes are
        // posted.
        url = url.withPOSTData (juce::MemoryBlock (utf8, request.body.getNumBytesAsUTF8()));
    }

    juce::WebInputStream stream (url, isPost);
    if (const auto headers = extraHeadersFor (request); headers.isNotEmpty())
        stream.withExtraHeaders (headers);
    // Redirects are not followed: one could lead past the address rule above.
    stream.withConnectionTimeout (request.timeoutMs).withNumRedirectsToFollow (0);

    if (!canceller.attach (stream))
        return failure (networkError);
    // Declared after the stream, this guard is destroyed before it on every return below.
    const StreamCanceller::ScopedDetach detachOnExit { canceller };

    if (!stream.connect (nullptr))
        return failure (networkError);
    return readJsonReply (stream, canceller);
}

HttpResponse readJsonReply (juce::WebInputStream& stream, StreamCanceller& canceller)
{
    const auto status = canceller.whileLocked ([&] { return stream.getStatusCode(); });
    // A status of 0 or below means no HTTP reply arrived.
    if (status <= 0)
        return failure (networkError);

    juce::MemoryBlock bytes;
    char buffer[16384];
    constexpr auto maxBytes = static_cast<size_t> (HttpResponse::maxBodyBytes);
    // Reads 16 KB chunks until the stream ends or the cap is reached; wanted never exceeds what is
    // left, so with 100 bytes short of the cap the last read asks for 100 and the rest of a longer
    // reply is never read.
    while (bytes.getSize() < maxBytes)
    {
        const auto wanted = std::min (sizeof (buffer), maxBytes - bytes.getSize());
        const auto numRead = stream.read (buffer, static_cast<int> (wanted));
        if (numRead <= 0)
            break;
        bytes.append (buffer, static_cast<size_t> (numRead));
    }

    HttpResponse response;
    response.statusCode = status;
    response.body = decodeUtf8Lossy (bytes.getData(), bytes.getSize());
    return response;
}

void JuceHttpTransport::cancel()
{
    canceller.cancel();
}
} // namespace Service
