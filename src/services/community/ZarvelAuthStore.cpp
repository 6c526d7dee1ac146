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
        refreshToken = secretStore->load (refreshTokenKey).value_or (juce::String());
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

bool ZarvelAuthStore::setRefreshToken (const juce::String& token)
{
    const std::lock_guard<std::mutex> guard (lock);
    if (secretStore == nullptr)
        return false;
    // The cache follows even when the write fails: the running instance stays signed in.
    refreshToken = token;
    return token.isNotEmpty() ? secretStore->store (refreshTokenKey, token)
                              : secretStore->remove (refreshTokenKey);
}

juce::String ZarvelAuthStore::getRefreshToken() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return refreshToken;
}

bool ZarvelAuthStore::hasRefreshToken() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return refreshToken.isNotEmpty();
}

void ZarvelAuthStore::signOut()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        if (secretStore != nullptr)
            secretStore->remove (refreshTokenKey);
        refreshToken.clear();
    }
    settings->removeValue (userHandleKey);
    settings->saveIfNeeded();
}
} // namespace Service
