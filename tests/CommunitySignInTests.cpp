/*
 * Tests how ZarvelCommunityClient refreshes its sign-in against a fake community service, using a
 * fake clock so that token lifetimes can be stepped through without waiting. Each test seeds the
 * service, sets a session on the client, calls fetchProfile and then checks the recorded request
 * log through describe, along with whatever the client's hooks recorded. The fixture's hooks log
 * each token rotation with the thread it ran on and how many requests the service had seen at that
 * moment, log each session expiry with the refused token, and record backoff waits without
 * sleeping. The tests cover refresh timing, 401 and 429 handling, refresh failures, network
 * errors, clearing the session and destruction during a backoff.
 */
#include "services/community/JuceHttpTransport.h"
#include "services/community/ZarvelCommunityClient.h"
#include "support/FakeClock.h"
#include "support/FakeCommunityFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

using Service::ProfileResult;
using Service::ZarvelCommunityClient;
using test_support::Deliveries;
using test_support::FakeCommunityService;
using test_support::recordedHeader;

namespace
{
// The request log as "METHOD path" lines, with the bearer token of each request after a blank.
juce::StringArray describe (const juce::Array<juce::var>& requests)
{
    juce::StringArray lines;
    for (const auto& request : requests)
    {
        auto line = request["method"].toString() + " " + request["path"].toString();
        // Only requests that carried an Authorization header get a token appended, so a refresh
        // shows as a bare "POST /api/auth/refresh" and a profile call as "GET /api/me a1".
        if (const auto authorization = recordedHeader (request, "Authorization"); authorization.isNotEmpty())
            line << " " << authorization.fromFirstOccurrenceOf ("Bearer ", false, false);
        lines.add (line);
    }
    return lines;
}

class CommunitySignIn : public test_support::FakeCommunityTest
{
protected:
    void SetUp() override
    {
        FakeCommunityTest::SetUp();
        service->seed (R"({"users": [{"handle": "ada", "refreshToken": "r1", "accessToken": "a1"}]})");
        makeClient();
    }

    void makeClient()
    {
        // The fake clock is passed to the client so that clock.advance and clock.set decide how
        // much lifetime the access token has left.
        client =
            std::make_unique<ZarvelCommunityClient> (std::make_unique<Service::JuceHttpTransport>(), clock);
        // The hook can be called on the client's worker thread, so every list it fills is guarded
        // by rotationLock. The rotation thread name and the request count let the tests check that
        // a new token was handed over before the next request went out.
        client->onRefreshTokenRotated = [this] (juce::String previous, juce::String token)
        {
            const std::lock_guard<std::mutex> guard (rotationLock);
            rotatedTokens.add (token);
            rotationThreads.add (juce::Thread::getCurrentThread() != nullptr
                                     ? juce::Thread::getCurrentThread()->getThreadName()
                                     : juce::String ("message thread"));
            // What the server had seen when the new token was handed over.
            requestsSeenAtRotation.add (service->requests().size());
            rotatedFrom.add (previous);
            return true;
        };
        client->onSessionExpired = [this] (juce::String refused)
        {
            refusedTokens.add (refused);
            // The tests need session expiry to be reported on the message thread, which is why
            // fetchProfile waits on deliveries made through the message loop.
            EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
            ++sessionExpiredCount;
        };
        // Records each backoff delay and returns false without sleeping, so six rate-limited
        // refreshes finish at once and the delays can be compared as a list.
        client->sleepFor = [this] (int ms)
        {
            const std::lock_guard<std::mutex> guard (rotationLock);
            waits.push_back (ms);
            return false;
        };
    }

    ProfileResult fetchProfile()
    {
        Deliveries<ProfileResult> deliveries;
        client->fetchProfile (deliveries.completion());
        EXPECT_TRUE (deliveries.waitForCount (1));
        // Whatever the job posted before its result (onSessionExpired) has been delivered too.
        return deliveries.results.empty() ? ProfileResult {} : deliveries.results[0];
    }

    test_support::FakeClock clock;
    std::unique_ptr<ZarvelCommunityClient> client;
    std::mutex rotationLock;
    juce::StringArray rotatedTokens, rotatedFrom, rotationThreads, refusedTokens;
    juce::Array<int> requestsSeenAtRotation;
    std::vector<int> waits;
    int sessionExpiredCount = 0;
};

TEST_F (CommunitySignIn, ARestoredSessionRefreshesFirstAndHandsOverTheRotatedTokenBeforeTheRequest)
{
    // An empty access token with a lifetime of 0 stands for a session restored from a stored
    // refresh token alone, so the first call has to refresh.
    client->setSession ({}, "r1", 0);
    const auto profile = fetchProfile();
    EXPECT_EQ (profile.handle, "ada");
    EXPECT_EQ (profile.error, "");
    EXPECT_EQ (profile.httpStatus, 200);

    const auto lines = describe (service->requests());
    ASSERT_EQ (lines.size(), 2);
    EXPECT_EQ (lines[0], "POST /api/auth/refresh");
    ASSERT_EQ (rotatedTokens.size(), 1);
    EXPECT_TRUE (rotatedTokens[0].startsWith ("refresh-"));
    EXPECT_EQ (rotatedFrom[0], "r1");
    EXPECT_EQ (rotationThreads[0], "ZarvelCommunityClient");
    // A count of 1 means only the refresh had reached the service when the hook ran. The /api/me
    // call came afterwards, with the new access token.
    EXPECT_EQ (requestsSeenAtRotation[0], 1); // only the refresh: /api/me came after the hand-over
    EXPECT_TRUE (lines[1].startsWith ("GET /api/me access-")) << lines[1];
    EXPECT_TRUE (client->isSessionActive());
}

TEST_F (CommunitySignIn, AnAccessTokenIsRefreshedWhenAMinuteOrLessRemains)
{
    const struct
    {
        double secondsLeft;
        bool refreshes;
    } rows[] = { { 59.0, true }, { 61.0, false } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.secondsLeft);
        service->reset();
        service->seed (R"({"users": [{"handle": "ada", "refreshToken": "r1", "accessToken": "a1"}]})");
        client->setSession ("a1", "r1", 3600);
        Deliveries<ProfileResult> settled; // setSession has run once a later job delivers
        client->fetchProfile (settled.completion());
        ASSERT_TRUE (settled.waitForCount (1));
        // The log is cleared again after the settling call, so the lines checked below come only
        // from the call made after the clock moves.
        service->reset();
        service->seed (R"({"users": [{"handle": "ada", "refreshToken": "r1", "accessToken": "a1"}]})");

        // For 59 seconds left the clock moves by 3,541,000 ms into a 3600 s lifetime, which is
        // inside the one-minute margin. For 61 seconds left it moves by 3,539,000 ms, which is
        // outside it.
        clock.advance ((3600.0 - row.secondsLeft) * 1000.0);
        EXPECT_EQ (fetchProfile().handle, "ada");
        const auto lines = describe (service->requests());
        if (row.refreshes)
        {
            ASSERT_EQ (lines.size(), 2);
            EXPECT_EQ (lines[0], "POST /api/auth/refresh");
        }
        else
        {
            ASSERT_EQ (lines.size(), 1);
            EXPECT_EQ (lines[0], "GET /api/me a1");
        }
        // The clock goes back to its starting value so that the next row's setSession begins from
        // the same time.
        clock.set (1000.0);
    }
}

// The lifetime a refresh gives the new access token is limited before it becomes an int: a huge
// one keeps the token for as long as an int of seconds lasts, one that is not a number counts as
// none, so the token is refreshed before its next use.
TEST_F (CommunitySignIn, TheLifetimeOfARefreshedTokenIsLimitedBeforeItBecomesAnInt)
{
    constexpr double aDayMs = 24 * 3600 * 1000.0;
    const struct
    {
        const char* lifetime;
        double laterMs;
        bool refreshesAgain;
    } rows[] = {
        { "3600", 3000 * 1000.0, false },
        { "3600", 3541 * 1000.0, true },
        { "1e300", 3650 * aDayMs, false },
        { "4294967296", 3650 * aDayMs, false },
        { "-5", 0.0, true },
        { R"("nan")", 0.0, true },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.lifetime) + " " + juce::String (row.laterMs));
        service->reset();
        service->seed (
            juce::String (R"({"users": [{"handle": "ada", "refreshToken": "r1"}], "tokenLifetime": )")
            + row.lifetime + "}");
        clock.set (1000.0);
        client->setSession ({}, "r1", 0);
        ASSERT_EQ (fetchProfile().handle, "ada");

        clock.advance (row.laterMs);
        EXPECT_EQ (fetchProfile().handle, "ada");
        const auto lines = describe (service->requests());
        // The search starts at index 1 because index 0 is always the first refresh that the
        // restored session needs. Any match after it means the second fetch refreshed again.
        EXPECT_EQ (lines.indexOf ("POST /api/auth/refresh", false, 1) > 0, row.refreshesAgain)
            << lines.joinIntoString (", ");
    }
}

TEST_F (CommunitySignIn, A401AfterARefreshEndsTheSignInOnce)
{
    client->setSession ("a1", "r1", 3600);
    // A count of 2 makes both the first /api/me call with a1 and the retry after the refresh fail.
    // Only a failure after a refresh ends the sign-in.
    service->script (R"({"method": "GET", "path": "/api/me", "status": 401, "count": 2})");

    const auto profile = fetchProfile();
    EXPECT_EQ (profile.httpStatus, 401);
    EXPECT_EQ (profile.error, "session_expired");
    EXPECT_FALSE (client->isSessionActive());
    // Messages are pumped for a while to catch any second expiry notice. This checks that the
    // sign-in ends exactly once.
    test_support::pumpUntil ([&] { return sessionExpiredCount > 1; }, 300);
    EXPECT_EQ (sessionExpiredCount, 1);

    const auto lines = describe (service->requests());
    ASSERT_EQ (lines.size(), 3);
    EXPECT_EQ (lines[0], "GET /api/me a1");
    EXPECT_EQ (lines[1], "POST /api/auth/refresh");
    EXPECT_TRUE (lines[2].startsWith ("GET /api/me access-")) << lines[2];
    ASSERT_EQ (rotatedTokens.size(), 1);
    EXPECT_EQ (requestsSeenAtRotation[0], 2);                         // handed over before the retry was sent
    // The refused token reported is the rotated one, not r1, because the sign-in ended after the
    // rotation.
    EXPECT_EQ (refusedTokens.joinIntoString (" "), rotatedTokens[0]); // the token the sign-in ended with

    // The tokens are gone: the next call does not reach the service.
    EXPECT_EQ (fetchProfile().error, "Not signed in");
    EXPECT_EQ (service->requests().size(), 3);
}

TEST_F (CommunitySignIn, ARefreshRateLimitedSixTimesWaitsFiveTimesAndKeepsTheSignIn)
{
    client->setSession ({}, "r1", 0);
    service->script (R"({"method": "POST", "path": "/api/auth/refresh", "status": 429, "count": 6})");

    const auto profile = fetchProfile();
    EXPECT_EQ (profile.error, "rate_limited");
    EXPECT_EQ (profile.httpStatus, 401);
    // Five waits for six attempts: the delay doubles from one second after each 429 except the
    // last, and then the client gives up with rate_limited but keeps the session.
    EXPECT_EQ (waits, (std::vector<int> { 1000, 2000, 4000, 8000, 16000 }));
    EXPECT_EQ (
        describe (service->requests()),
        juce::StringArray ({ "POST /api/auth/refresh", "POST /api/auth/refresh", "POST /api/auth/refresh",
                             "POST /api/auth/refresh", "POST /api/auth/refresh", "POST /api/auth/refresh" }));
    EXPECT_TRUE (client->isSessionActive());
    EXPECT_TRUE (rotatedTokens.isEmpty());

    // Once the service lets it through, the same refresh token still works.
    EXPECT_EQ (fetchProfile().handle, "ada");
    test_support::pumpMessages (50);
    EXPECT_EQ (sessionExpiredCount, 0);
}

TEST_F (CommunitySignIn, ARefreshTurnedDownOrIncompleteEndsTheSignIn)
{
    // Three cases: the service refuses the grant, a 200 whose refresh token is empty, and a 200
    // whose body is not JSON. All three are expected to end the sign-in with r1 as the refused
    // token.
    const char* scripts[] = {
        R"({"method": "POST", "path": "/api/auth/refresh", "status": 400, "body": {"error": "invalid_grant"}})",
        R"({"method": "POST", "path": "/api/auth/refresh", "status": 200,
            "body": {"accessToken": "a2", "refreshToken": "", "accessExpiresIn": 3600}})",
        R"({"method": "POST", "path": "/api/auth/refresh", "status": 200, "body": "not json"})",
    };
    for (const auto* script : scripts)
    {
        SCOPED_TRACE (script);
        // The expiry count is reset for each script so that pumpUntil waits for this row's notice.
        // rotatedTokens is not reset, because no row may rotate.
        sessionExpiredCount = 0;
        client->setSession ({}, "r1", 0);
        service->script (script);

        const auto profile = fetchProfile();
        EXPECT_EQ (profile.error, "session_expired");
        EXPECT_FALSE (client->isSessionActive());
        EXPECT_TRUE (test_support::pumpUntil ([&] { return sessionExpiredCount == 1; }));
        EXPECT_EQ (refusedTokens[refusedTokens.size() - 1], "r1");
        EXPECT_TRUE (rotatedTokens.isEmpty());
        EXPECT_EQ (fetchProfile().error, "Not signed in");
    }
}

TEST_F (CommunitySignIn, ARefreshThatReachesNoServerKeepsTheSignIn)
{
    ::setenv ("ZARVEL_BASE_URL", FakeCommunityService::closedPortUrl().toRawUTF8(), 1);
    // The client is rebuilt after the variable is set, and the test expects this new client to
    // send its requests to the closed port.
    makeClient();
    client->setSession ({}, "r1", 0);

    for (int attempt = 0; attempt < 2; ++attempt)
    {
        SCOPED_TRACE (attempt);
        const auto profile = fetchProfile();
        EXPECT_EQ (profile.httpStatus, 0);
        EXPECT_EQ (profile.error, "Network error"); // not "rate_limited", not "Not signed in"
        EXPECT_TRUE (client->isSessionActive());
    }
    test_support::pumpMessages (50);
    EXPECT_EQ (sessionExpiredCount, 0);
    // A network failure is not treated as rate limiting, so no backoff wait is recorded and the
    // session stays active for the second attempt.
    EXPECT_TRUE (waits.empty());
}

TEST_F (CommunitySignIn, WithoutARefreshTokenA401IsReturnedAsItIs)
{
    client->setSession ("a1", {}, 3600);
    service->script (R"({"method": "GET", "path": "/api/me", "status": 401})");
    const auto profile = fetchProfile();
    EXPECT_EQ (profile.httpStatus, 401);
    // With no refresh token to try, the 401 comes back unchanged with the error text rate_limited,
    // and the session is kept.
    EXPECT_EQ (profile.error, "rate_limited");
    EXPECT_TRUE (client->isSessionActive());
    EXPECT_EQ (describe (service->requests()), juce::StringArray ({ "GET /api/me a1" }));
}

TEST_F (CommunitySignIn, ClearSessionForgetsTheTokens)
{
    client->setSession ("a1", "r1", 3600);
    client->clearSession();
    EXPECT_FALSE (client->isSessionActive());
    EXPECT_EQ (fetchProfile().error, "Not signed in");
    EXPECT_EQ (service->requests().size(), 0);
}

TEST_F (CommunitySignIn, DestructionDuringABackOffWaitReturnsPromptly)
{
    // The client is rebuilt without makeClient, so there is no recording sleepFor hook and the 20
    // second retry delay is a real wait.
    client.reset();
    client = std::make_unique<ZarvelCommunityClient> (std::make_unique<Service::JuceHttpTransport>(), clock);
    service->script (R"({"method": "POST", "path": "/api/auth/refresh", "status": 429, "count": 6})");
    client->retryDelaysMs = { 20000 };
    client->setSession ({}, "r1", 0);
    Deliveries<ProfileResult> deliveries;
    client->fetchProfile (deliveries.completion());
    // Once the first refresh has reached the service, the worker is in its 20 second backoff.
    // Destroying the client must cut that wait short, well under 5 seconds.
    ASSERT_TRUE (test_support::waitFor ([&] { return service->requests().size() == 1; }, 30000));

    const auto start = juce::Time::getMillisecondCounterHiRes();
    client.reset();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 5000.0);
    test_support::pumpMessages (100);
    // No result is delivered after destruction, even once pending messages have been pumped.
    EXPECT_TRUE (deliveries.results.empty());
}
} // namespace
