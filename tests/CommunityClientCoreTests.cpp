#include "services/community/JuceHttpTransport.h"
#include "services/community/ServiceAddress.h"
#include "services/community/ZarvelCommunityClient.h"
#include "support/FakeCommunityFixture.h"

#include <gtest/gtest.h>

using Service::CommunityListResult;
using Service::ProfileResult;
using Service::ZarvelCommunityClient;
using test_support::Deliveries;

namespace
{
class CommunityClientCore : public test_support::FakeCommunityTest
{
protected:
    static std::unique_ptr<ZarvelCommunityClient> makeClient()
    {
        return std::make_unique<ZarvelCommunityClient> (std::make_unique<Service::JuceHttpTransport>());
    }

    static ZarvelCommunityClient::ListQuery queryFor (const juce::String& text)
    {
        ZarvelCommunityClient::ListQuery query;
        query.q = text;
        return query;
    }

    void seedTwoPresets()
    {
        service->seed (R"({"presets": [
            {"slug": "warm", "title": "Warm Tape", "createdAt": "2024-05-01T10:00:00Z"},
            {"slug": "fuzz", "title": "Fuzz Wall", "createdAt": "2024-05-02T10:00:00Z"}]})");
    }
};

TEST_F (CommunityClientCore, CallsRunAndDeliverInTheOrderTheyWereMade)
{
    seedTwoPresets();
    // The first reply is slow, so a worker that overtook it would deliver the second first.
    service->script (R"({"method": "GET", "path": "/api/community/presets", "queryContains": "q=Fuzz",
                         "delayMs": 300, "body": {"presets": [{"slug": "fuzz"}]}})");
    auto client = makeClient();
    Deliveries<CommunityListResult> deliveries;
    client->listPresets (queryFor ("Fuzz"), deliveries.completion());
    client->listPresets (queryFor ("Warm"), deliveries.completion());

    ASSERT_TRUE (deliveries.waitForCount (2));
    ASSERT_EQ (deliveries.results[0].presets.size(), 1u);
    EXPECT_EQ (deliveries.results[0].presets[0].slug, "fuzz");
    ASSERT_EQ (deliveries.results[1].presets.size(), 1u);
    EXPECT_EQ (deliveries.results[1].presets[0].slug, "warm");

    const auto requests = service->requests();
    ASSERT_EQ (requests.size(), 2);
    EXPECT_TRUE (requests[0]["query"].toString().contains ("q=Fuzz"));
    EXPECT_TRUE (requests[1]["query"].toString().contains ("q=Warm"));
}

TEST_F (CommunityClientCore, DestructionDuringASlowReplyReturnsPromptlyAndDeliversNothing)
{
    service->script (R"({"method": "GET", "path": "/api/community/presets", "delayMs": 20000,
                         "body": {"presets": []}})");
    auto client = makeClient();
    Deliveries<CommunityListResult> deliveries;
    client->listPresets (queryFor ("slow"), deliveries.completion());
    client->listPresets (queryFor ("queued 1"), deliveries.completion());
    client->listPresets (queryFor ("queued 2"), deliveries.completion());
    ASSERT_TRUE (test_support::waitFor ([&] { return service->requests().size() == 1; }, 30000));

    const auto start = juce::Time::getMillisecondCounterHiRes();
    client.reset();
    const auto destructionMs = juce::Time::getMillisecondCounterHiRes() - start;
    // The reply would take 20 s; ending the worker by cancelling the exchange takes a fraction of it.
    EXPECT_LT (destructionMs, 5000.0);

    test_support::pumpMessages (300);
    EXPECT_TRUE (deliveries.results.empty());
    EXPECT_EQ (service->requests().size(), 1);
}

TEST_F (CommunityClientCore, NothingTheClientPostedRunsAfterItIsGone)
{
    // An owner whose callback refers to itself, as the editor's does; both go together.
    struct Owner
    {
        std::unique_ptr<ZarvelCommunityClient> client = makeClient();
        int expiries = 0;
    };
    auto owner = std::make_unique<Owner>();
    int callbacksRun = 0;
    owner->client->onSessionExpired = [ownerPointer = owner.get(), &callbacksRun] (juce::String)
    {
        ++ownerPointer->expiries;
        ++callbacksRun;
    };
    owner->client->setSession ({}, "unknown-refresh-token", 0);
    Deliveries<ProfileResult> profile;
    Deliveries<CommunityListResult> listing;
    owner->client->fetchProfile (profile.completion()); // refresh turned down: expiry and result posted
    owner->client->listPresets ({}, listing.completion());
    // The listing runs after the profile job has posted everything; no message has been pumped.
    ASSERT_TRUE (test_support::waitFor ([&] { return service->requests().size() == 2; }, 30000));

    owner.reset();
    test_support::pumpMessages (300);
    EXPECT_EQ (callbacksRun, 0);
    EXPECT_TRUE (profile.results.empty());
}

TEST_F (CommunityClientCore, IdleDestructionDoesNotWaitOutTheWorkersSleep)
{
    auto client = makeClient();
    // Let the worker reach its idle wait of one second.
    test_support::pumpMessages (50);
    const auto start = juce::Time::getMillisecondCounterHiRes();
    client.reset();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 900.0);
}

TEST_F (CommunityClientCore, BaseUrlComesFromTheEnvironmentUnchangedUnlessEmpty)
{
    ::setenv ("ZARVEL_BASE_URL", "", 1);
    EXPECT_EQ (makeClient()->getBaseUrl(), ZarvelCommunityClient::defaultBaseUrl());
    ::unsetenv ("ZARVEL_BASE_URL");
    EXPECT_EQ (makeClient()->getBaseUrl(), ZarvelCommunityClient::defaultBaseUrl());

    // A trailing slash is kept as given: requests then carry two slashes before "api".
    ::setenv ("ZARVEL_BASE_URL", (service->getBaseUrl() + "/").toRawUTF8(), 1);
    auto client = makeClient();
    EXPECT_EQ (client->getBaseUrl(), service->getBaseUrl() + "/");
    Deliveries<CommunityListResult> deliveries;
    client->listPresets ({}, deliveries.completion());
    ASSERT_TRUE (deliveries.waitForCount (1));
    const auto requests = service->requests();
    ASSERT_EQ (requests.size(), 1);
    EXPECT_EQ (requests[0]["path"].toString(), "//api/community/presets");
}

TEST_F (CommunityClientCore, ADefaultAddressThatBreaksTheRuleIsRefusedWithItsOwnError)
{
    ::setenv ("ZARVEL_BASE_URL", "http://community.example.com", 1);
    auto client = makeClient();
    Deliveries<CommunityListResult> deliveries;
    client->listPresets ({}, deliveries.completion());
    ASSERT_TRUE (deliveries.waitForCount (1));
    EXPECT_EQ (deliveries.results[0].error, Service::refusedAddressError);
    EXPECT_NE (deliveries.results[0].error, "Network error");
    EXPECT_EQ (deliveries.results[0].httpStatus, 0);
}
} // namespace
