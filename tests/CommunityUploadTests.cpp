/*
 * Tests preset upload in the community client, and the tag helper it uses, against the fake
 * community service. payloadBytes builds a binary payload, and decoded reads a recorded multipart
 * part back out of base64. The CommunityUpload fixture seeds user ada and replaces the client's
 * sleep with a counter, so back-off waits are summed instead of slept. It also counts
 * session-expired callbacks. The tests check the parts and their order, that a file name cannot
 * inject headers, that guards answer without sending anything, token refresh before an upload and
 * after a rejection, back-off on a rate-limited refresh, the mapping of HTTP statuses to errors,
 * and a failed connection.
 */
#include "services/community/JuceHttpTransport.h"
#include "services/community/PresetUpload.h"
#include "services/community/ZarvelCommunityClient.h"
#include "support/FakeCommunityFixture.h"

#include <gtest/gtest.h>

using Service::CommunityErrorKind;
using Service::CommunityUploadResult;
using Service::ZarvelCommunityClient;
using test_support::Deliveries;

namespace
{
// 262 bytes: the 256 byte values followed by the 6 bytes of "\r\n--\r\n".
juce::MemoryBlock payloadBytes()
{
    juce::MemoryBlock bytes;
    // Every byte value, the multipart line break and a would-be boundary among them.
    for (int i = 0; i < 256; ++i)
        bytes.append (&i, 1);
    bytes.append ("\r\n--\r\n", 6);
    return bytes;
}

juce::MemoryBlock decoded (const juce::var& part)
{
    juce::MemoryOutputStream out;
    // The fake service records each part's content as base64 under "data", and this turns it back
    // into raw bytes for an exact comparison.
    juce::Base64::convertFromBase64 (out, part["data"].toString());
    return out.getMemoryBlock();
}

class CommunityUpload : public test_support::FakeCommunityTest
{
protected:
    void SetUp() override
    {
        FakeCommunityTest::SetUp();
        service->seed (R"({"users": [{"handle": "ada", "refreshToken": "r1", "accessToken": "a1"}]})");
        client = std::make_unique<ZarvelCommunityClient> (std::make_unique<Service::JuceHttpTransport>());
        // Every sleep the client asks for is added to waitedMs and returns false at once, so a
        // back-off test runs without real waiting.
        client->sleepFor = [this] (int ms)
        {
            waitedMs += ms;
            return false;
        };
        // Counts expiry callbacks. TwoRejectionsEndTheSignIn expects exactly one.
        client->onSessionExpired = [this] (juce::String) { ++sessionExpiredCount; };
    }

    // Waits up to 60 s for the single result. If nothing is delivered it returns a default result,
    // so the caller's checks fail instead of indexing an empty list.
    CommunityUploadResult upload (const juce::MemoryBlock& payload = payloadBytes(),
                                  const juce::String& tags = "ambient, warm")
    {
        Deliveries<CommunityUploadResult> deliveries;
        client->uploadPreset (payload, "Warm Tape.tfunc", "Warm Tape", "Soft saturation", tags, "curve",
                              deliveries.completion());
        EXPECT_TRUE (deliveries.waitForCount (1, 60000));
        return deliveries.results.empty() ? CommunityUploadResult {} : deliveries.results[0];
    }

    // One "METHOD path" line per recorded request, in the order received, so tests can compare the
    // whole request sequence at once.
    juce::StringArray paths()
    {
        juce::StringArray lines;
        for (const auto& request : service->requests())
            lines.add (request["method"].toString() + " " + request["path"].toString());
        return lines;
    }

    std::unique_ptr<ZarvelCommunityClient> client;
    int waitedMs = 0;
    int sessionExpiredCount = 0;
};
} // namespace

TEST (UploadTags, TagsTextBecomesAOneLineJsonArray)
{
    const struct
    {
        const char* text;
        juce::StringArray expected;
    } rows[] = {
        { "ambient, warm , ,lo-fi", { "ambient", "warm", "lo-fi" } },
        { "", {} },
        { " , ,", {} },
        { "\"rock, roll\", metal", { "\"rock, roll\"", "metal" } },
        { "caf\xc3\xa9", { juce::String::fromUTF8 ("caf\xc3\xa9") } },
    };
    for (const auto& row : rows)
    {
        const auto text = Service::tagsToJsonArray (juce::String::fromUTF8 (row.text));
        // The output must be a single line, because it goes into a multipart text field.
        EXPECT_FALSE (text.containsAnyOf ("\r\n")) << text;
        const auto parsed = juce::JSON::parse (text);
        ASSERT_TRUE (parsed.isArray()) << text;
        juce::StringArray tags;
        for (const auto& tag : *parsed.getArray())
            tags.add (tag.toString());
        EXPECT_EQ (tags, row.expected) << row.text;
    }
    // Empty text gives exactly "[]", not an empty string.
    EXPECT_EQ (Service::tagsToJsonArray (""), "[]");
}

TEST_F (CommunityUpload, ThePartsArriveInOrderWithTheBytesExactAndTheSlugComesBack)
{
    client->setSession ("a1", "r1", 3600);
    const auto result = upload();
    EXPECT_EQ (result.error, "");
    EXPECT_EQ (result.errorKind, CommunityErrorKind::None);
    EXPECT_EQ (result.httpStatus, 201);
    // The fake service answers a stored upload with 201 and a slug that begins with "up-".
    EXPECT_TRUE (result.slug.startsWith ("up-")) << result.slug;

    const auto requests = service->requests();
    ASSERT_EQ (requests.size(), 1);
    EXPECT_EQ (requests[0]["path"].toString(), "/api/upload");
    EXPECT_EQ (test_support::recordedHeader (requests[0], "Authorization"), "Bearer a1");
    EXPECT_TRUE (test_support::recordedHeader (requests[0], "Content-Type")
                     .startsWith ("multipart/form-data; boundary="));
    const auto partList = requests[0]["parts"];
    const auto* parts = partList.getArray();
    ASSERT_NE (parts, nullptr);
    // Five parts in a fixed order: four text fields first, then the file.
    ASSERT_EQ (parts->size(), 5);

    const struct
    {
        const char* name;
        juce::String text;
    } fields[] = { { "title", "Warm Tape" },
                   { "description", "Soft saturation" },
                   { "tags", Service::tagsToJsonArray ("ambient, warm") },
                   { "type", "curve" } };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ ((*parts)[i]["name"].toString(), fields[i].name);
        // Text fields carry no filename. Only the file part has one.
        EXPECT_TRUE ((*parts)[i]["filename"].isVoid()) << fields[i].name;
        EXPECT_EQ (decoded ((*parts)[i]).toString(), fields[i].text);
    }
    const auto& file = (*parts)[4];
    EXPECT_EQ (file["name"].toString(), "file");
    EXPECT_EQ (file["filename"].toString(), "Warm Tape.tfunc");
    EXPECT_EQ (file["contentType"].toString(), "application/octet-stream");
    // The payload holds the multipart line break and dashes, yet arrives byte for byte, so the
    // boundary did not clash with it.
    EXPECT_TRUE (decoded (file) == payloadBytes());

    // What was published downloads again byte for byte.
    Deliveries<Service::CommunityFetchResult> fetched;
    client->fetchPresetBytes (result.slug, fetched.completion());
    ASSERT_TRUE (fetched.waitForCount (1));
    EXPECT_TRUE (fetched.results[0].data == payloadBytes());
}

TEST_F (CommunityUpload, AFileNameCannotWriteHeadersOfItsOwn)
{
    client->setSession ("a1", "r1", 3600);
    Deliveries<CommunityUploadResult> deliveries;
    // The quote and CR LF in this name try to end the part's header and add a Content-Type of
    // their own.
    client->uploadPreset (payloadBytes(), "x\"\r\nContent-Type: text/html\r\n\r\n.tfunc", "t", "d", "",
                          "curve", deliveries.completion());
    ASSERT_TRUE (deliveries.waitForCount (1));
    const auto requests = service->requests();
    ASSERT_EQ (requests.size(), 1);
    const auto partList = requests[0]["parts"];
    const auto* parts = partList.getArray();
    ASSERT_NE (parts, nullptr);
    ASSERT_EQ (parts->size(), 5);
    EXPECT_EQ ((*parts)[4]["contentType"].toString(), "application/octet-stream");
    EXPECT_TRUE (decoded ((*parts)[4]) == payloadBytes());
    // The tags text here is empty, so its part holds "[]".
    EXPECT_EQ (decoded ((*parts)[2]).toString(), "[]");
}

TEST_F (CommunityUpload, GuardsAnswerWithoutARequest)
{
    // No session yet, so the upload stops at "Not signed in".
    EXPECT_EQ (upload().error, "Not signed in");
    client->setSession ("a1", "r1", 3600);
    const auto empty = upload (juce::MemoryBlock());
    EXPECT_EQ (empty.error, "Empty payload");
    EXPECT_EQ (empty.errorKind, CommunityErrorKind::Other);
    EXPECT_EQ (empty.httpStatus, 0);
    // Neither guard sent anything, so the service recorded no request at all.
    EXPECT_EQ (service->requests().size(), 0);
}

TEST_F (CommunityUpload, AnExpiredAccessTokenIsRefreshedFirst)
{
    // An expiry of 0 makes the access token count as expired, so the client refreshes before
    // uploading. The fresh token from the fake service begins with "access-".
    client->setSession ("a1", "r1", 0);
    const auto result = upload();
    EXPECT_EQ (result.httpStatus, 201);
    EXPECT_EQ (paths(), juce::StringArray ("POST /api/auth/refresh", "POST /api/upload"));
    EXPECT_TRUE (
        test_support::recordedHeader (service->requests()[1], "Authorization").startsWith ("Bearer access-"));
}

TEST_F (CommunityUpload, TwoRejectionsEndTheSignIn)
{
    client->setSession ("a1", "r1", 3600);
    // Both uploads are rejected. The first 401 leads to one refresh and one retry, and the second
    // 401 ends with "session_expired", a single expiry callback and no active session.
    service->script (
        R"({"method": "POST", "path": "/api/upload", "status": 401, "body": {"error": "x"}, "count": 2})");
    const auto result = upload();
    EXPECT_EQ (result.error, "session_expired");
    EXPECT_EQ (result.errorKind, CommunityErrorKind::Client);
    EXPECT_EQ (result.httpStatus, 401);
    EXPECT_EQ (paths(), juce::StringArray ("POST /api/upload", "POST /api/auth/refresh", "POST /api/upload"));
    // The expiry callback arrives through the message loop, so the test pumps messages until it
    // has run.
    EXPECT_TRUE (test_support::pumpUntil ([&] { return sessionExpiredCount == 1; }));
    EXPECT_FALSE (client->isSessionActive());
}

TEST_F (CommunityUpload, ARefreshKeptRateLimitedSendsNoUpload)
{
    // With no access token, the refresh must succeed before any upload. Here it keeps answering
    // 429.
    client->setSession ({}, "r1", 0);
    service->script (R"({"method": "POST", "path": "/api/auth/refresh", "status": 429, "count": 0})");
    const auto result = upload();
    EXPECT_EQ (result.error, "rate_limited");
    EXPECT_EQ (result.errorKind, CommunityErrorKind::Client);
    EXPECT_FALSE (paths().contains ("POST /api/upload"));
    // The total back-off asked of sleepFor comes to 31000 ms.
    EXPECT_EQ (waitedMs, 31000);
    // Being rate limited does not end the sign-in.
    EXPECT_TRUE (client->isSessionActive());
}

TEST_F (CommunityUpload, RepliesMapToErrorsByStatus)
{
    const struct
    {
        int status;
        const char* body;
        const char* error;
        CommunityErrorKind kind;
    } rows[] = {
        { 413, R"({"error": "payload_too_large"})", "payload_too_large", CommunityErrorKind::Client },
        { 400, "not json", "HTTP 400", CommunityErrorKind::Client },
        { 500, "{}", "HTTP 500", CommunityErrorKind::Server },
        { 302, "{}", "HTTP 302", CommunityErrorKind::Other },
        { 429, "{}", "HTTP 429", CommunityErrorKind::Client }, // no back-off on the upload itself
        { 201, "not json", "", CommunityErrorKind::None },
    };
    client->setSession ("a1", "r1", 3600);
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.status);
        // Built as a JSON object so that body strings such as "not json" are escaped correctly in
        // the script.
        auto script = std::make_unique<juce::DynamicObject>();
        script->setProperty ("method", "POST");
        script->setProperty ("path", "/api/upload");
        script->setProperty ("status", row.status);
        script->setProperty ("body", row.body);
        service->script (juce::JSON::toString (juce::var (script.release())));
        const auto result = upload();
        EXPECT_EQ (result.error, row.error);
        EXPECT_EQ (result.errorKind, row.kind);
        EXPECT_EQ (result.httpStatus, row.status);
        EXPECT_EQ (result.slug, "");
    }
    // None of these replies, not even the 429, made the client wait.
    EXPECT_EQ (waitedMs, 0);
}

TEST_F (CommunityUpload, NoConnectionIsANetworkError)
{
    ::setenv ("ZARVEL_BASE_URL", test_support::FakeCommunityService::closedPortUrl().toRawUTF8(), 1);
    // Rebuilt after the environment variable is set, so the new client targets the closed port.
    client = std::make_unique<ZarvelCommunityClient> (std::make_unique<Service::JuceHttpTransport>());
    client->setSession ("a1", "r1", 3600);
    const auto result = upload();
    EXPECT_EQ (result.error, "Network error");
    EXPECT_EQ (result.errorKind, CommunityErrorKind::Network);
    EXPECT_EQ (result.httpStatus, 0);
}
