#include "services/AppFolders.h"
#include "services/community/JuceHttpTransport.h"
#include "services/community/SecretStore.h"
#include "services/community/SignInLink.h"
#include "services/community/ZarvelAuthStore.h"
#include "services/community/ZarvelCommunityClient.h"
#include "support/FakeCommunityFixture.h"

#include <gtest/gtest.h>

using Service::ProfileResult;
using test_support::Deliveries;
using test_support::waitFor;

namespace
{
// One plug-in instance's share of the sign-in: a store of its own over the secrets of this user,
// and a client of its own, joined as the editor joins them.
struct Instance
{
    Instance()
    {
        Service::connectSignIn (client, store, [this] { ++signedOutCount; });
    }

    ProfileResult fetchProfile()
    {
        Deliveries<ProfileResult> deliveries;
        client.fetchProfile (deliveries.completion());
        EXPECT_TRUE (deliveries.waitForCount (1));
        return deliveries.results.empty() ? ProfileResult {} : deliveries.results[0];
    }

    Service::ZarvelAuthStore store { Service::createSecretStore() };
    Service::ZarvelCommunityClient client { std::make_unique<Service::JuceHttpTransport>() };
    int signedOutCount = 0;
};

class SharedSignIn : public test_support::FakeCommunityTest
{
protected:
    void SetUp() override
    {
        FakeCommunityTest::SetUp();
        // Access tokens that expire at once: every profile call refreshes, and the refresh token
        // rotates each time.
        service->seed (R"({"tokenLifetime": 0, "users": [{"handle": "ada", "refreshToken": "r1"}]})");
        ASSERT_TRUE (Service::createSecretStore()->store (Service::ZarvelAuthStore::refreshTokenKey, "r1"));
    }

    // The refresh token the next start reads.
    static juce::String keptToken()
    {
        return Service::ZarvelAuthStore (Service::createSecretStore()).getRefreshToken();
    }

    // The refresh tokens sent to the service, in order.
    juce::StringArray refreshTokensSent() const
    {
        juce::StringArray tokens;
        for (const auto& request : service->requests())
            if (request["path"].toString() == "/api/auth/refresh")
                tokens.add (juce::JSON::parse (request["body"].toString())["refreshToken"].toString());
        return tokens;
    }

    int requestsTo (const juce::String& path) const
    {
        int count = 0;
        for (const auto& request : service->requests())
            count += request["path"].toString() == path ? 1 : 0;
        return count;
    }

    test_support::TempFolder home { "kxd-shared-sign-in" };
    Service::AppFolders::ScopedRoots roots { { home.file ("config"), home.file ("shared") } };
};

TEST_F (SharedSignIn, InstancesTakingTurnsEachRefreshWithTheTokenTheOtherRotated)
{
    Instance a, b; // both started while "r1" was kept
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE (round);
        EXPECT_EQ (a.fetchProfile().handle, "ada");
        EXPECT_EQ (b.fetchProfile().handle, "ada");
    }
    EXPECT_EQ (a.signedOutCount + b.signedOutCount, 0);
    EXPECT_TRUE (a.client.isSessionActive() && b.client.isSessionActive());

    // No token was sent twice: neither instance refreshed with one the other had used up.
    const auto sent = refreshTokensSent();
    EXPECT_EQ (sent.size(), 6);
    auto distinct = sent;
    distinct.removeDuplicates (false);
    EXPECT_EQ (distinct, sent);
    EXPECT_EQ (sent[0], "r1");

    // What is kept is the live token: a third instance started now is signed in.
    EXPECT_TRUE (keptToken().startsWith ("refresh-")) << keptToken();
    Instance c;
    EXPECT_EQ (c.fetchProfile().handle, "ada");
}

TEST_F (SharedSignIn, ARefreshTurnedDownBecauseAnotherInstanceRotatedFirstRetriesWithTheKeptToken)
{
    Instance a, b;
    // b sends "r1" first, but the service answers it only after a has used "r1" up.
    service->script (R"({"method": "POST", "path": "/api/auth/refresh", "hold": "b"})");
    Deliveries<ProfileResult> bProfile;
    b.client.fetchProfile (bProfile.completion());
    ASSERT_TRUE (waitFor ([&] { return service->requests().size() == 1; }, 30000));
    EXPECT_EQ (a.fetchProfile().handle, "ada");
    service->release ("b");

    ASSERT_TRUE (bProfile.waitForCount (1));
    EXPECT_EQ (bProfile.results[0].error, "");
    EXPECT_EQ (bProfile.results[0].handle, "ada");
    const auto sent = refreshTokensSent();
    ASSERT_EQ (sent.size(), 3);
    EXPECT_EQ (sent[0], "r1");                                // b, turned down
    EXPECT_EQ (sent[1], "r1");                                // a
    EXPECT_TRUE (sent[2].startsWith ("refresh-")) << sent[2]; // b again, with what a kept

    EXPECT_EQ (a.signedOutCount + b.signedOutCount, 0);
    Instance c;
    EXPECT_EQ (c.fetchProfile().handle, "ada");
}

TEST_F (SharedSignIn, ASignOutAfterATurnedDownRefreshKeepsTheTokenAnotherInstanceStoredMeanwhile)
{
    Instance a, b;
    service->script (R"({"method": "POST", "path": "/api/auth/refresh", "status": 401,
                         "body": {"error": "session_expired"}})");
    Deliveries<ProfileResult> bProfile, aProfile;
    b.client.fetchProfile (bProfile.completion());
    // b has given up on "r1"; its sign-out is posted and waits for the message loop.
    ASSERT_TRUE (waitFor ([&] { return !b.client.isSessionActive(); }, 30000));

    // Meanwhile a renews the sign-in (without the message loop: the rotation is stored on a's worker).
    a.client.fetchProfile (aProfile.completion());
    ASSERT_TRUE (waitFor ([&] { return requestsTo ("/api/me") == 1; }, 30000));
    const auto renewed = keptToken();
    EXPECT_TRUE (renewed.startsWith ("refresh-")) << renewed;

    // b's sign-out runs now and finds a newer token than the one turned down: it stays, and b goes on with
    // it.
    ASSERT_TRUE (aProfile.waitForCount (1) && bProfile.waitForCount (1));
    EXPECT_EQ (aProfile.results[0].handle, "ada");
    EXPECT_EQ (b.signedOutCount, 0);
    EXPECT_EQ (keptToken(), renewed);
    EXPECT_EQ (b.fetchProfile().handle, "ada");
    EXPECT_EQ (a.fetchProfile().handle, "ada");
    EXPECT_EQ (a.signedOutCount + b.signedOutCount, 0);
}

TEST_F (SharedSignIn, ARotationThatBeganBeforeASignOutIsDropped)
{
    Instance a;
    service->script (R"({"method": "POST", "path": "/api/auth/refresh", "hold": "refresh"})");
    Deliveries<ProfileResult> profile;
    a.client.fetchProfile (profile.completion());
    ASSERT_TRUE (waitFor ([&] { return service->requests().size() == 1; }, 30000));

    Service::signOut (a.client, a.store); // the user signs out while the refresh is on its way
    service->release ("refresh");         // the service rotates "r1" and answers

    ASSERT_TRUE (profile.waitForCount (1));
    EXPECT_EQ (profile.results[0].handle, "");
    EXPECT_FALSE (a.client.isSessionActive());
    EXPECT_FALSE (a.store.hasRefreshToken());
    EXPECT_FALSE (
        Service::secretFileForKey (Service::secretsFolder(), Service::ZarvelAuthStore::refreshTokenKey)
            .exists());
    EXPECT_EQ (keptToken(), ""); // the next start is signed out
    EXPECT_EQ (requestsTo ("/api/me"), 0);
}
} // namespace
