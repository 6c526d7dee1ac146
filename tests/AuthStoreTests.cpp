/*
 * Tests that ZarvelAuthStore keeps the refresh token in the secret store and the installation id
 * and user keys in an XML settings file, across restarts, failed writes, concurrent rotation and
 * sign-out. Each test runs in a fresh temporary home with the application folders redirected into
 * it, so the stores and files a test touches live there. A restart is modelled by making a second
 * store with makeStore. readSettings opens the settings file on its own to see what reached disk.
 * writeSettings seeds that file before a store is made, because the store's moves and clean-ups
 * are checked right after construction.
 */
#include "services/AppFolders.h"
#include "services/community/SecretStore.h"
#include "services/community/ZarvelAuthStore.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using Service::AppFolders;
using Service::ZarvelAuthStore;
using test_support::TempFolder;

namespace
{
class AuthStore : public ::testing::Test
{
protected:
    // Declared before roots so the folder exists when the roots point into it; members are
    // destroyed in reverse order, so the roots are put back before the folder goes.
    TempFolder home { "kxd-auth" };
    AppFolders::ScopedRoots roots { { home.file ("config"), home.file ("shared") } };

    static std::unique_ptr<ZarvelAuthStore> makeStore()
    {
        // Each call pairs a new store with a new secret store, so a second call reads back what an
        // earlier store wrote, as a next start would.
        return std::make_unique<ZarvelAuthStore> (Service::createSecretStore());
    }

    // The settings file as the next start reads it.
    static std::unique_ptr<juce::PropertiesFile> readSettings()
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        // With a zero delay the properties file saves as soon as a value changes rather than later
        // on a timer.
        options.millisecondsBeforeSaving = 0;
        return std::make_unique<juce::PropertiesFile> (ZarvelAuthStore::settingsFile(), options);
    }

    static void writeSettings (std::initializer_list<std::pair<const char*, const char*>> values)
    {
        auto settings = readSettings();
        for (const auto& [key, value] : values)
            settings->setValue (key, value);
        // An ASSERT in a helper returns only from the helper; the calling test still goes on after
        // a failed save, with the failure reported.
        ASSERT_TRUE (settings->save());
    }

    static juce::File secretFile (const char* key)
    {
        // The on-disk path the secret store uses for a key, so tests can check whether the file
        // exists or is gone.
        return Service::secretFileForKey (Service::secretsFolder(), key);
    }
};

// Accepts only 36 characters with dashes at 8, 13, 18 and 23 and lowercase hex digits elsewhere,
// i.e. groups of 8, 4, 4, 4 and 12; an uppercase hex digit fails.
bool looksLikeInstallationId (const juce::String& id)
{
    if (id.length() != 36)
        return false;
    for (int i = 0; i < 36; ++i)
    {
        const auto c = id[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}
} // namespace

TEST_F (AuthStore, TheSettingsFileIsZarvelAuthXmlInTheMakerFolder)
{
    EXPECT_EQ (ZarvelAuthStore::settingsFile(), home.file ("config/Zarvel Instruments/zarvel-auth.xml"));
}

// The inner block destroys the first store before the second is made; the final check shows the
// token never reached the settings file.
TEST_F (AuthStore, TheRefreshTokenLivesInTheSecretStoreOnlyAndSurvivesARestart)
{
    {
        auto store = makeStore();
        EXPECT_FALSE (store->hasRefreshToken());
        EXPECT_TRUE (store->setRefreshToken ("rt-1"));
        EXPECT_TRUE (store->hasRefreshToken());
        EXPECT_EQ (store->getRefreshToken(), "rt-1");
    }
    auto restarted = makeStore();
    EXPECT_EQ (restarted->getRefreshToken(), "rt-1");
    EXPECT_FALSE (ZarvelAuthStore::settingsFile().loadFileAsString().contains ("rt-1"));
}

TEST_F (AuthStore, AnEmptyTokenRemovesTheSecretFile)
{
    auto store = makeStore();
    ASSERT_TRUE (store->setRefreshToken ("rt-1"));
    ASSERT_TRUE (secretFile ("refresh_token").existsAsFile());
    // An empty token deletes the stored secret rather than saving an empty one; a fresh secret
    // store confirms nothing is left under the key.
    EXPECT_TRUE (store->setRefreshToken ({}));
    EXPECT_FALSE (secretFile ("refresh_token").exists());
    EXPECT_FALSE (store->hasRefreshToken());
    EXPECT_FALSE (Service::createSecretStore()->load ("refresh_token").has_value());
}

TEST_F (AuthStore, AFailedWriteIsReportedWhileTheRunningInstanceKeepsTheNewToken)
{
    auto store = makeStore();
    ASSERT_TRUE (store->setRefreshToken ("rt-old"));
    {
        // While the zero file-size limit is in scope the write fails; after the scope ends, later
        // stores can read files normally.
        const test_support::ScopedFileSizeLimit nothingFits (0);
        EXPECT_FALSE (store->setRefreshToken ("rt-new"));
    }
    // The running store already holds the new token although persisting it failed, while a fresh
    // store still reads the old one from disk.
    EXPECT_EQ (store->getRefreshToken(), "rt-new");
    EXPECT_EQ (makeStore()->getRefreshToken(), "rt-old");
}

TEST_F (AuthStore, WithoutASecretStoreNothingIsKept)
{
    // With no secret store the token cannot be kept, but an installation id is still produced
    // because it lives in the settings file.
    ZarvelAuthStore store (nullptr);
    EXPECT_FALSE (store.setRefreshToken ("rt-1"));
    EXPECT_FALSE (store.hasRefreshToken());
    EXPECT_TRUE (store.getRefreshToken().isEmpty());
    EXPECT_TRUE (looksLikeInstallationId (store.getInstallationId()));
}

TEST_F (AuthStore, TheInstallationIdIsMadeOnceAndStaysAcrossInstances)
{
    const auto first = makeStore()->getInstallationId();
    EXPECT_TRUE (looksLikeInstallationId (first)) << first;
    // The first request for the id writes it to the settings file.
    EXPECT_EQ (readSettings()->getValue ("installation_id"), first);

    auto second = makeStore();
    EXPECT_EQ (second->getInstallationId(), first);
    EXPECT_EQ (second->getInstallationId(), first);
    EXPECT_FALSE (secretFile ("installation_id").exists());
}

TEST_F (AuthStore, AnInstallationIdMovesOutOfTheSecretStore)
{
    const struct
    {
        const char* name;
        const char* inSettings; // nullptr: none
        const char* inSecrets;
        const char* expected;
    } cases[] = {
        { "only in the secret store", nullptr, "id-from-secrets", "id-from-secrets" },
        { "in both: the settings win", "id-from-settings", "id-from-secrets", "id-from-settings" },
        { "only in the settings", "id-from-settings", nullptr, "id-from-settings" },
    };
    for (const auto& c : cases)
    {
        // Each case gets its own temporary home; its scoped roots override the fixture's for this
        // pass of the loop only.
        TempFolder caseHome { "kxd-auth-case" };
        AppFolders::ScopedRoots caseRoots { { caseHome.file ("config"), caseHome.file ("shared") } };
        if (c.inSettings != nullptr)
            writeSettings ({ { "installation_id", c.inSettings } });
        if (c.inSecrets != nullptr)
        {
            ASSERT_TRUE (Service::createSecretStore()->store ("installation_id", c.inSecrets)) << c.name;
        }

        // Construction does the move: in all three cases the secret file is gone afterwards and
        // the settings hold the expected id, with the settings winning when both exist.
        auto store = makeStore();
        EXPECT_FALSE (secretFile ("installation_id").exists()) << c.name;
        EXPECT_EQ (readSettings()->getValue ("installation_id"), c.expected) << c.name;
        EXPECT_EQ (store->getInstallationId(), c.expected) << c.name;
    }
}

TEST_F (AuthStore, AnOldPlainBearerTokenIsRemovedAndNothingElse)
{
    writeSettings (
        { { "bearer_token", "plain-old" }, { "user_handle", "ada" }, { "installation_id", "id-1" } });
    // The returned store is discarded at once, so the removal has to happen during its
    // construction or destruction.
    makeStore();
    auto settings = readSettings();
    EXPECT_FALSE (settings->containsKey ("bearer_token"));
    EXPECT_EQ (settings->getValue ("user_handle"), "ada");
    EXPECT_EQ (settings->getValue ("installation_id"), "id-1");
    EXPECT_FALSE (ZarvelAuthStore::settingsFile().loadFileAsString().contains ("plain-old"));
}

TEST_F (AuthStore, SignOutForgetsTokenAndHandleButKeepsTheInstallationId)
{
    auto store = makeStore();
    const auto id = store->getInstallationId();
    ASSERT_TRUE (store->setRefreshToken ("rt-1"));
    store->getSettings().setValue ("user_handle", "ada");
    store->getSettings().saveIfNeeded();

    // Sign-out clears the token from memory and disk and drops user_handle, while installation_id
    // stays.
    store->signOut();
    EXPECT_FALSE (store->hasRefreshToken());
    EXPECT_FALSE (secretFile ("refresh_token").exists());
    auto settings = readSettings();
    EXPECT_FALSE (settings->containsKey ("user_handle"));
    EXPECT_EQ (settings->getValue ("installation_id"), id);
    EXPECT_FALSE (makeStore()->hasRefreshToken());
}

// The community worker rotates the token while the message thread reads it (ThreadSanitizer run).
TEST_F (AuthStore, RotatingTheTokenWhileAnotherThreadReadsIt)
{
    auto store = makeStore();
    ASSERT_TRUE (store->setRefreshToken ("rt-0"));
    constexpr int rotations = 100;
    std::atomic<bool> done { false };
    std::atomic<int> failedWrites { 0 };
    std::thread worker (
        [&]
        {
            for (int i = 1; i <= rotations; ++i)
                if (!store->setRefreshToken ("rt-" + juce::String (i)))
                    ++failedWrites;
            done = true;
        });

    int reads = 0;
    // The reads == 0 check makes the loop read at least once even if the worker finishes before
    // the loop starts.
    while (!done.load() || reads == 0)
    {
        const auto token = store->getRefreshToken();
        // Each read must be a whole token, never a mix of two writes.
        EXPECT_TRUE (token.startsWith ("rt-")) << token;
        EXPECT_TRUE (store->hasRefreshToken());
        ++reads;
    }
    worker.join();

    EXPECT_EQ (failedWrites.load(), 0);
    // After the join the last rotation, rt-100, is the token both in memory and for a fresh store.
    EXPECT_EQ (store->getRefreshToken(), "rt-" + juce::String (rotations));
    EXPECT_EQ (makeStore()->getRefreshToken(), "rt-" + juce::String (rotations));
}
