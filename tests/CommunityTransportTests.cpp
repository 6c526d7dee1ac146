/*
 * Tests the JUCE HTTP transport on its own against the fake community service, along with two
 * helpers it relies on: the service-address check and the lossy UTF-8 decoder. The
 * CommunityTransport fixture fills an HttpRequest with a URL on the fake service, a method, a
 * bearer token and a body. It sends the request synchronously through one transport, and the tests
 * then read back what the fake service recorded. The tests cover exact headers, error statuses
 * returned as ordinary responses, the body size cap, cancellation, which addresses are refused,
 * and a token carrying line breaks never being sent.
 */
#include "services/community/JuceHttpTransport.h"
#include "services/community/ServiceAddress.h"
#include "services/community/Utf8Text.h"
#include "support/FakeCommunityFixture.h"

#include <gtest/gtest.h>

using Service::HttpRequest;
using Service::HttpResponse;
using Service::JuceHttpTransport;
using test_support::FakeCommunityService;
using test_support::recordedHeader;
using test_support::recordedHeaderNames;

namespace
{
class CommunityTransport : public test_support::FakeCommunityTest
{
protected:
    // Joins the fake service's base URL with the path. The token and body default to empty, which
    // is how the header tests ask for no Authorization header and no body.
    HttpResponse send (HttpRequest::Method method, const juce::String& path, const juce::String& token = {},
                       const juce::String& body = {})
    {
        HttpRequest request;
        request.url = service->getBaseUrl() + path;
        request.method = method;
        request.bearerToken = token;
        request.body = body;
        return transport.send (request);
    }

    // One transport per test. Once cancel has been called on it, later sends from the same test
    // fail too.
    JuceHttpTransport transport;
};

// One row per combination of method and token, with the exact header text the service must record.
struct HeaderRow
{
    const char* name;
    HttpRequest::Method method;
    const char* token;
    const char* expectedContentType;   // empty: header must be absent
    const char* expectedAuthorization; // empty: header must be absent
};

TEST_F (CommunityTransport, SendsExactlyTheContentTypeAndAuthorizationHeadersAsked)
{
    const HeaderRow rows[] = {
        { "GET without token", HttpRequest::Method::Get, "", "", "" },
        { "GET with token", HttpRequest::Method::Get, "tok-1", "", "Bearer tok-1" },
        { "POST without token", HttpRequest::Method::Post, "", "application/json", "" },
        { "POST with token", HttpRequest::Method::Post, "tok-2", "application/json", "Bearer tok-2" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        service->reset();
        // POST rows carry a small JSON body and GET rows carry none. The recorded body must match
        // what was sent exactly.
        const auto body =
            row.method == HttpRequest::Method::Post ? juce::String ("{\"a\":1}") : juce::String();
        const auto response = send (row.method, "/api/me", row.token, body);
        EXPECT_EQ (response.error, "");

        const auto requests = service->requests();
        // Exactly one request per row, because the reset clears what the previous row recorded.
        ASSERT_EQ (requests.size(), 1);
        const auto& recorded = requests.getReference (0);
        EXPECT_EQ (recorded["method"].toString(), row.method == HttpRequest::Method::Post ? "POST" : "GET");
        // A GET without a body must send no Content-Type. Authorization appears only when a token
        // is given, as "Bearer " followed by the token.
        EXPECT_EQ (recordedHeader (recorded, "Content-Type"), row.expectedContentType);
        EXPECT_EQ (recordedHeader (recorded, "Authorization"), row.expectedAuthorization);
        EXPECT_EQ (recorded["body"].toString(), body);

        const auto names = recordedHeaderNames (recorded);
        // Only when both headers are present is their order checked: Content-Type must come before
        // Authorization.
        if (juce::String (row.expectedContentType).isNotEmpty()
            && juce::String (row.expectedAuthorization).isNotEmpty())
        {
            EXPECT_LT (names.indexOf ("Content-Type", true), names.indexOf ("Authorization", true));
        }
    }
}

TEST_F (CommunityTransport, ErrorStatusesComeBackWithTheirBodyAndNoTransportError)
{
    service->script (R"({"method": "GET", "path": "/api/missing", "status": 404, "body": "no such thing"})");
    // This body is a JSON object. The client gets back its serialized text as a plain string, not
    // a parsed value.
    service->script (
        R"({"method": "POST", "path": "/api/broken", "status": 500, "body": {"error": "boom"}})");

    const auto notFound = send (HttpRequest::Method::Get, "/api/missing");
    EXPECT_EQ (notFound.statusCode, 404);
    EXPECT_EQ (notFound.body, "no such thing");
    // A 404 or a 500 is not a transport failure: error stays empty, and the status and body are
    // passed through unchanged.
    EXPECT_EQ (notFound.error, "");

    const auto serverError = send (HttpRequest::Method::Post, "/api/broken", {}, "{}");
    EXPECT_EQ (serverError.statusCode, 500);
    EXPECT_EQ (serverError.body, R"({"error": "boom"})");
    EXPECT_EQ (serverError.error, "");
}

TEST_F (CommunityTransport, ClosedPortIsANetworkErrorWithStatusZero)
{
    HttpRequest request;
    // Nothing listens on this URL, so the connection fails. The transport reports status 0, an
    // empty body and "Network error".
    request.url = FakeCommunityService::closedPortUrl() + "/api/me";
    const auto response = transport.send (request);
    EXPECT_EQ (response.statusCode, 0);
    EXPECT_EQ (response.body, "");
    EXPECT_EQ (response.error, "Network error");
}

TEST_F (CommunityTransport, ReadsAtMostTwoMebibytesOfALongerBody)
{
    // 3145728 bytes is 3 MiB. The response keeps only maxBodyBytes of it and drops the rest
    // without reporting an error.
    service->script (R"({"method": "GET", "path": "/api/huge", "bodySize": 3145728})");
    const auto response = send (HttpRequest::Method::Get, "/api/huge");
    EXPECT_EQ (response.statusCode, 200);
    EXPECT_EQ (response.error, "");
    EXPECT_EQ (response.body.length(), HttpResponse::maxBodyBytes);
}

TEST_F (CommunityTransport, AfterCancelNothingIsSent)
{
    // Cancelling before any send makes later sends fail at once with status 0, and no request
    // reaches the service.
    transport.cancel();
    const auto response = send (HttpRequest::Method::Get, "/api/me");
    EXPECT_EQ (response.statusCode, 0);
    EXPECT_EQ (response.error, "Network error");
    EXPECT_EQ (service->requests().size(), 0);
}

struct AddressRow
{
    juce::String url;
    bool allowed;
    bool reachesFakeService; // sent to the fake service's port on 127.0.0.1
};

TEST_F (CommunityTransport, PlainHttpOnlyToThisComputerAndRefusedAddressesSendNothing)
{
    const auto port = juce::String (service->getPort());
    // HTTPS is allowed to any host, while plain HTTP is allowed only to loopback names and
    // addresses. The scheme and the host are matched regardless of case. The refused rows cover a
    // loopback name used as a subdomain, user-info tricks with "@", a backslash, a space, an
    // out-of-range port, an empty host, a missing or foreign scheme, and an empty string.
    const AddressRow rows[] = {
        { "http://127.0.0.1:" + port + "/api/me", true, true },
        { "http://LOCALHOST:" + port + "/api/me", true, true },
        { "http://[::1]:" + port + "/api/me", true, false },
        { "https://community.example.com/api/me", true, false },
        { "HTTPS://community.example.com:8443/api/me?x=1", true, false },
        { "http://example.com/api/me", false, false },
        { "http://127.0.0.1.example.com:" + port + "/api/me", false, false },
        { "http://localhost@example.com/api/me", false, false },
        { "http://localhost:" + port + "@example.com/api/me", false, false },
        { "ftp://127.0.0.1:" + port + "/api/me", false, false },
        { "http://127.0.0.1:" + port + "\\@example.com/api/me", false, false },
        { "http://127.0.0.1 :" + port + "/api/me", false, false },
        { "http://127.0.0.1:99999/api/me", false, false },
        { "http://:" + port + "/api/me", false, false },
        { "127.0.0.1:" + port + "/api/me", false, false },
        { "", false, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.url);
        // checkServiceAddress returns an empty string for an allowed address and a non-empty
        // message otherwise.
        EXPECT_EQ (Service::checkServiceAddress (row.url).isEmpty(), row.allowed);
        if (!row.allowed)
        {
            service->reset();
            HttpRequest request;
            request.url = row.url;
            // A refused address gets status 0 and refusedAddressError, and the fake service
            // records no request.
            const auto response = transport.send (request);
            EXPECT_EQ (response.statusCode, 0);
            EXPECT_EQ (response.error, Service::refusedAddressError);
            EXPECT_EQ (service->requests().size(), 0);
        }
        else if (row.reachesFakeService)
        {
            service->reset();
            HttpRequest request;
            request.url = row.url;
            EXPECT_EQ (transport.send (request).statusCode, 401); // the fake service's answer without a token
            EXPECT_EQ (service->requests().size(), 1);
        }
    }
}

TEST_F (CommunityTransport, ATokenWithALineBreakIsNotSent)
{
    // The CR LF in the token would start a new header line. The send is refused with an error and
    // nothing is recorded.
    const auto response = send (HttpRequest::Method::Get, "/api/me", "tok\r\nX-Injected: 1");
    EXPECT_EQ (response.statusCode, 0);
    EXPECT_TRUE (response.error.isNotEmpty());
    EXPECT_EQ (service->requests().size(), 0);
}

TEST (CommunityReplyText, InvalidOrCutOffUtf8BecomesReplacementCharacters)
{
    // U+FFFD is the Unicode replacement character.
    const juce::String replacement = juce::String::charToString (0xfffd);
    const struct
    {
        std::string bytes;
        juce::String expected;
    } rows[] = {
        { "plain", "plain" },
        { "caf\xc3\xa9", juce::String::fromUTF8 ("caf\xc3\xa9") },
        { "\xe2\x82\xac", juce::String::charToString (0x20ac) },
        { "cut \xe2\x82", "cut " + replacement + replacement },
        { "lead \xff!", "lead " + replacement + "!" },
        { "overlong \xc0\xaf", "overlong " + replacement + replacement },
        { "surrogate \xed\xa0\x80", "surrogate " + replacement + replacement + replacement },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.bytes);
        EXPECT_EQ (Service::decodeUtf8Lossy (row.bytes.data(), row.bytes.size()), row.expected);
    }
}
} // namespace
