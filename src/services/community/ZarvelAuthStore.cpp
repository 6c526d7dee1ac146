#include "services/community/ZarvelAuthStore.h"

#include "services/AppFolders.h"

namespace Service
{
juce::PropertiesFile::Options ZarvelAuthStore::makeAuthSettingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "zarvel-auth";
    options.filenameSuffix = ".xml";
    options.folderName = AppFolders::makerFolderName;
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.millisecondsBeforeSaving = 1000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

juce::File ZarvelAuthStore::settingsFile()
{
    // An explicit path: the framework's own choice on Linux would be a folder directly in the home.
    return AppFolders::perUserMakerFolder().getChildFile ("zarvel-auth.xml");
}

ZarvelAuthStore::ZarvelAuthStore (std::unique_ptr<SecretStore> secretStoreToUse)
    : secretStore (std::move (secretStoreToUse))
    , settings (std::make_unique<juce::PropertiesFile> (settingsFile(), makeAuthSettingsOptions()))
{
    // An older version kept a token in plain text here.
    if (settings->containsKey (legacyBearerTokenKey))
    {
        settings->removeValue (legacyBearerTokenKey);
        settings->saveIfNeeded();
    }

    migrateInstallationId();

    if (secretStore != nullptr)
        refreshToken = tokenOnDisk = secretStore->load (refreshTokenKey).value_or (juce::String());
}

void ZarvelAuthStore::migrateInstallationId()
{
    if (secretStore == nullptr)
        return;
    // The id is not a secret and used to be kept in the secret store; it now lives in the settings,
    // whose copy wins when both hold one.
    if (!settings->containsKey (installationIdKey))
    {
        if (const auto fromSecrets = secretStore->load (installationIdKey).value_or (juce::String());
            fromSecrets.isNotEmpty())
        {
            settings->setValue (installationIdKey, fromSecrets);
            settings->saveIfNeeded();
        }
    }
    secretStore->remove (installationIdKey);
}

juce::String ZarvelAuthStore::getInstallationId()
{
    const std::lock_guard<std::mutex> guard (lock);
    if (installationId.has_value())
        return *installationId;

    auto id = settings->getValue (installationIdKey);
    if (id.isEmpty())
    {
        id = juce::Uuid().toDashedString();
        settings->setValue (installationIdKey, id);
        settings->saveIfNeeded();
    }
    installationId = id;
    return id;
}

void ZarvelAuthStore::exclusively (const std::function<void()>& section)
{
    const std::lock_guard<std::mutex> guard (lock);
    if (secretStore != nullptr)
        secretStore->runExclusively (section);
    else
        section();
}

juce::String ZarvelAuthStore::currentToken()
{
    if (secretStore == nullptr)
        return refreshToken;
    // Unchanged since this store last saw it: the cache holds the newer value when a write failed.
    if (auto stored = secretStore->load (refreshTokenKey).value_or (juce::String()); stored != tokenOnDisk)
        refreshToken = tokenOnDisk = std::move (stored);
    return refreshToken;
}

bool ZarvelAuthStore::writeToken (const juce::String& token)
{
    // The cache follows even when the write fails: the running instance stays signed in.
    refreshToken = token;
    const bool written = token.isNotEmpty() ? secretStore->store (refreshTokenKey, token)
                                            : secretStore->remove (refreshTokenKey);
    if (written)
        tokenOnDisk = token;
    return written;
}

void ZarvelAuthStore::forgetHandle()
{
    settings->removeValue (userHandleKey);
    settings->saveIfNeeded();
}

bool ZarvelAuthStore::setRefreshToken (const juce::String& token)
{
    bool written = false;
    exclusively ([&] { written = secretStore != nullptr && writeToken (token); });
    return written;
}

juce::String ZarvelAuthStore::getRefreshToken()
{
    juce::String token;
    exclusively ([&] { token = currentToken(); });
    return token;
}

bool ZarvelAuthStore::hasRefreshToken()
{
    return getRefreshToken().isNotEmpty();
}

bool ZarvelAuthStore::replaceRefreshToken (const juce::String& previous, const juce::String& rotated)
{
    bool kept = false;
    exclusively (
        [&]
        {
            kept = secretStore != nullptr && previous.isNotEmpty() && currentToken() == previous;
            if (kept)
                writeToken (rotated);
        });
    return kept;
}

void ZarvelAuthStore::signOut()
{
    exclusively (
        [&]
        {
            if (secretStore != nullptr)
                writeToken ({});
            else
                refreshToken.clear();
        });
    forgetHandle();
}

juce::String ZarvelAuthStore::signOutAfterRefusedRefresh (const juce::String& refused)
{
    juce::String kept;
    exclusively (
        [&]
        {
            // Another instance renewed the sign-in after this one read the token that failed.
            if (const auto current = currentToken(); current.isNotEmpty() && current != refused)
                kept = current;
            else if (secretStore != nullptr)
                writeToken ({});
            else
                refreshToken.clear();
        });
    if (kept.isEmpty())
        forgetHandle();
    return kept;
}
} // namespace Service
