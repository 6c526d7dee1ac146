#include "services/community/ClientName.h"
#include "services/community/JuceHttpTransport.h"
#include "services/community/ServiceAddress.h"
#include "services/community/ZarvelCommunityClient.h"
#include "support/FakeCommunityFixture.h"

#include <gtest/gtest.h>

using Service::DeviceAuthPollResult;
using Service::DeviceAuthStartResult;
using Service::ProfileResult;
using Service::ZarvelCommunityClient;
using test_support::Deliveries;

namespace
{
class CommunityDeviceSignIn : public test_support::FakeCommunityTest
{
protected:
    void SetUp() override
    {
        FakeCommunityTest::SetUp();
        client = std::make_unique<ZarvelCommunityClient> (std::make_unique<Service::JuceHttpTransport>());
    }

    DeviceAuthStartResult start (const juce::String& clientName)
    {
        Deliveries<DeviceAuthStartResult> deliveries;
        client->startDeviceAuth (clientName, deliveries.completion());
        EXPECT_TRUE (deliveries.waitForCount (1));
        return deliveries.results.empty() ? DeviceAuthStartResult {} : deliveries.results[0];
    }

    DeviceAuthPollResult poll (const juce::String& deviceCode)
    {
        Deliveries<DeviceAuthPollResult> deliveries;
        client->pollDeviceAuth (deviceCode, deliveries.completion());
        EXPECT_TRUE (deliveries.waitForCount (1));
        return deliveries.results.empty() ? DeviceAuthPollResult {} : deliveries.results[0];
    }

    ProfileResult fetchProfile()
    {
        Deliveries<ProfileResult> deliveries;
        client->fetchProfile (deliveries.completion());
        EXPECT_TRUE (deliveries.waitForCount (1));
        return deliveries.results.empty() ? ProfileResult {} : deliveries.results[0];
    }

    // What a browser does with the verification page.
    static juce::String openInBrowser (const juce::String& url)
    {
        juce::WebInputStream stream (juce::URL::createWithoutParsing (url), false);
        return stream.connect (nullptr) ? stream.readEntireStreamAsString() : juce::String();
    }

    std::unique_ptr<ZarvelCommunityClient> client;
};

TEST (CommunityClientName, ProductAndComputerNameJoinedWithAMiddleDotAndCut)
{
    const auto dot = juce::String::charToString (0x00b7);
    const auto longName = juce::String::repeatedString ("h", 130);
    const struct
    {
        juce::String product, computer, expected;
    } rows[] = {
        { "Karvex Distortion", "", "Karvex Distortion" },
        { "Karvex Distortion", "studio-pc", "Karvex Distortion " + dot + " studio-pc" },
        { longName, "", longName.substring (0, 120) },
        { "Karvex Distortion", longName, ("Karvex Distortion " + dot + " " + longName).substring (0, 120) },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.expected);
        EXPECT_EQ (Service::composeClientName (row.product, row.computer), row.expected);
    }
}

TEST_F (CommunityDeviceSignIn, TheStartBodyHoldsTheInstallationIdOnlyWhenThereIsOne)
{
    start ("Karvex Distortion");
    client->installationId = "install-1";
    start ("Karvex Distortion");

    const auto requests = service->requests();
    ASSERT_EQ (requests.size(), 2);
    const auto namesOf = [] (const juce::var& request)
    {
        juce::StringArray names;
        const auto body = juce::JSON::parse (request["body"].toString());
        if (auto* object = body.getDynamicObject())
            for (const auto& property : object->getProperties())
                names.add (property.name.toString());
        return names;
    };
    EXPECT_EQ (requests[0]["path"].toString(), "/api/auth/device");
    EXPECT_EQ (test_support::recordedHeader (requests[0], "Authorization"), "");
    EXPECT_EQ (namesOf (requests[0]), juce::StringArray ({ "clientName" }));
    EXPECT_EQ (namesOf (requests[1]), juce::StringArray ({ "clientName", "installationId" }));
    EXPECT_EQ (juce::JSON::parse (requests[1]["body"].toString())["installationId"].toString(), "install-1");
}

// The dialog polls at the interval read here, in milliseconds in an int: whatever number the
// service sends, the interval stays between 2 and 60 seconds.
TEST_F (CommunityDeviceSignIn, ThePollingIntervalIsKeptBetweenTwoAndSixtySeconds)
{
    const auto withInterval = [] (const char* interval)
    {
        return juce::String (
                   R"({"deviceCode": "d", "verificationUrl": "https://x.test/v", "intervalSeconds": )")
               + interval + "}";
    };
    const struct
    {
        juce::String body;
        int expectedInterval;
        const char* error;
    } rows[] = {
        { withInterval ("1"), 2, "" },
        { R"({"deviceCode": "d", "verificationUrl": "https://x.test/v"})", 2, "" },
        { withInterval ("10"), 10, "" },
        { withInterval ("0"), 2, "" },
        { withInterval ("-3"), 2, "" },
        { withInterval ("-2147483649"), 2, "" },
        { withInterval ("-1e300"), 2, "" },
        { withInterval ("2.9"), 2, "" },
        { withInterval ("60"), 60, "" },
        { withInterval ("61"), 60, "" },
        // Times 1000 past the largest int.
        { withInterval ("2147484"), 60, "" },
        { withInterval ("2147483647"), 60, "" },
        // Past 32 bits: no wrap-around to a short interval.
        { withInterval ("4294967297"), 60, "" },
        { withInterval ("1e300"), 60, "" },
        { withInterval (R"("not a number")"), 2, "" },
        // Text is read as a number, an exponent too long for the framework's reader included.
        { withInterval (R"("30")"), 30, "" },
        { withInterval (R"("1e4294967295")"), 60, "" },
        { withInterval (R"("nan")"), 2, "" },
        // No page to send the user to: the start cannot go on.
        { R"("not an object")", 5, "Invalid verification address" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.body);
        service->script (juce::String (R"({"method": "POST", "path": "/api/auth/device", "body": )")
                         + row.body + "}");
        const auto result = start ("name");
        EXPECT_EQ (result.error, row.error);
        EXPECT_EQ (result.httpStatus, 200);
        EXPECT_EQ (result.intervalSeconds, row.expectedInterval);
    }
}

// The sign-in dialog opens the verification address in the user's browser.
TEST_F (CommunityDeviceSignIn, OnlyAVerificationAddressThatPassesTheAddressRuleIsHandedOn)
{
    const struct
    {
        juce::var address; // void: the reply has none
        bool accepted;
    } rows[] = {
        { "https://community.zarvel-instruments.com/verify", true },
        { "HTTPS://community.zarvel-instruments.com:8443/device?lang=en", true },
        { "http://127.0.0.1:8080/verify", true }, // plain http only to this computer
        { "http://community.zarvel-instruments.com/verify", false },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "smb://fileserver/share/verify.exe", false },
        { "ftp://community.zarvel-instruments.com/verify", false },
        { "", false },
        { juce::var(), false },
        { 42, false },
        { "/verify", false },
        { "//evil.example/verify", false },
        { "https://user:secret@community.zarvel-instruments.com/verify", false },
        { "https://community.zarvel-instruments.com@evil.example/verify", false },
        { " https://community.zarvel-instruments.com/verify", false },
        { "https://community.zarvel-instruments.com/verify page", false },
        { "https://community.zarvel-instruments.com/verify\n", false },
        { "https://community.zarvel-instruments.com/verify\" && calc", false },
    };
    for (const auto& row : rows)
    {
        const auto address = row.address.toString();
        SCOPED_TRACE (address);
        auto body = std::make_unique<juce::DynamicObject>();
        body->setProperty ("deviceCode", "device-1");
        body->setProperty ("userCode", "KXD-0001");
        if (!row.address.isVoid())
            body->setProperty ("verificationUrl", row.address);
        body->setProperty ("expiresIn", 600);
        auto script = std::make_unique<juce::DynamicObject>();
        script->setProperty ("method", "POST");
        script->setProperty ("path", "/api/auth/device");
        script->setProperty ("body", juce::var (body.release()));
        service->script (juce::JSON::toString (juce::var (script.release()), true));

        const auto result = start ("name");
        EXPECT_EQ (result.httpStatus, 200);
        if (row.accepted)
        {
            EXPECT_EQ (result.error, "");
            EXPECT_EQ (result.verificationUrl, address);
            EXPECT_EQ (result.deviceCode, "device-1");
            EXPECT_EQ (result.userCode, "KXD-0001");
        }
        else
        {
            EXPECT_EQ (result.error, "Invalid verification address");
            EXPECT_EQ (result.verificationUrl, "");
            EXPECT_EQ (result.deviceCode, ""); // nothing to poll with either
            EXPECT_EQ (result.userCode, "");
        }
    }
}

TEST_F (CommunityDeviceSignIn, AFailedStartReportsTheServiceError)
{
    service->script (
        R"({"method": "POST", "path": "/api/auth/device", "status": 403, "body": {"error": "blocked"}})");
    const auto result = start ("name");
    EXPECT_EQ (result.httpStatus, 403);
    EXPECT_EQ (result.error, "blocked");
    EXPECT_EQ (result.deviceCode, "");
}

TEST_F (CommunityDeviceSignIn, PollOutcomesAreComparedExactly)
{
    using Status = DeviceAuthPollResult::Status;
    const struct
    {
        const char* script;
        Status status;
        int httpStatus;
        const char* error;
    } rows[] = {
        { R"({"body": {"status": "pending"}})", Status::Pending, 200, "" },
        { R"({"body": {"status": "denied"}})", Status::Denied, 200, "" },
        { R"({"body": {"status": "expired"}})", Status::Expired, 200, "" },
        { R"({"body": {"status": "Approved", "accessToken": "a", "refreshToken": "r"}})", Status::Error, 200,
          "" },
        { R"({"body": {"other": 1}})", Status::Error, 200, "" },
        { R"({"status": 428, "body": {"status": "approved", "error": "authorization_pending"}})",
          Status::Error, 428, "HTTP 428" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.script);
        auto script = juce::JSON::parse (row.script);
        script.getDynamicObject()->setProperty ("method", "POST");
        script.getDynamicObject()->setProperty ("path", "/api/auth/device/poll");
        service->script (juce::JSON::toString (script, true));

        const auto result = poll ("device-x");
        EXPECT_EQ (result.status, row.status);
        EXPECT_EQ (result.httpStatus, row.httpStatus);
        EXPECT_EQ (result.error, row.error);
        EXPECT_EQ (result.accessToken, "");
    }
}

TEST_F (CommunityDeviceSignIn, ANewUserSignsInWithTheDeviceCodeAndSeesTheirHandle)
{
    service->seed (R"({"deviceHandle": "new-producer", "tokenLifetime": 900, "deviceInterval": 3})");
    const auto started = start (Service::composeClientName ("Karvex Distortion", "studio-pc"));
    ASSERT_EQ (started.error, "");
    EXPECT_EQ (started.intervalSeconds, 3);
    EXPECT_EQ (started.expiresIn, 600);
    ASSERT_TRUE (started.deviceCode.isNotEmpty());
    ASSERT_TRUE (started.userCode.isNotEmpty());
    EXPECT_TRUE (Service::checkServiceAddress (started.verificationUrl).isEmpty()) << started.verificationUrl;

    EXPECT_EQ (poll (started.deviceCode).status, DeviceAuthPollResult::Status::Pending);

    EXPECT_EQ (openInBrowser (started.verificationUrl + "?code=" + started.userCode), "Approved");

    const auto approved = poll (started.deviceCode);
    ASSERT_EQ (approved.status, DeviceAuthPollResult::Status::Approved);
    EXPECT_EQ (approved.accessExpiresIn, 900);
    ASSERT_TRUE (approved.accessToken.isNotEmpty());
    ASSERT_TRUE (approved.refreshToken.isNotEmpty());

    client->setSession (approved.accessToken, approved.refreshToken, approved.accessExpiresIn);
    EXPECT_TRUE (client->isSessionActive());
    const auto profile = fetchProfile();
    EXPECT_EQ (profile.error, "");
    EXPECT_EQ (profile.handle, "new-producer");

    const auto requests = service->requests();
    ASSERT_GE (requests.size(), 1);
    const auto& last = requests.getReference (requests.size() - 1);
    EXPECT_EQ (last["path"].toString(), "/api/me");
    EXPECT_EQ (test_support::recordedHeader (last, "Authorization"), "Bearer " + approved.accessToken);
}

TEST_F (CommunityDeviceSignIn, ProfileErrorsPreferTheErrorCode)
{
    client->setSession ("a1", "r1", 3600);
    const struct
    {
        const char* body;
        const char* expected;
    } rows[] = {
        { R"({"errorCode": "account_suspended", "error": "Your account is suspended"})",
          "account_suspended" },
        { R"({"errorCode": "", "error": "Your account is suspended"})", "Your account is suspended" },
        { R"("forbidden")", "HTTP 403" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.body);
        service->script (juce::String (R"({"method": "GET", "path": "/api/me", "status": 403, "body": )")
                         + row.body + "}");
        const auto profile = fetchProfile();
        EXPECT_EQ (profile.httpStatus, 403);
        EXPECT_EQ (profile.error, row.expected);
        EXPECT_EQ (profile.handle, "");
    }
}

TEST_F (CommunityDeviceSignIn, AProfileWithoutTokensSendsNothing)
{
    const auto profile = fetchProfile();
    EXPECT_EQ (profile.error, "Not signed in");
    EXPECT_EQ (profile.httpStatus, 0);
    EXPECT_EQ (service->requests().size(), 0);
}
} // namespace
