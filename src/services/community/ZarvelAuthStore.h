#pragma once

#include "services/community/SecretStore.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <mutex>
#include <optional>

namespace Service
{
// The community sign-in that survives closing the plug-in: the refresh token in the secret store,
// the installation id and the user's handle in the small settings file "zarvel-auth.xml" in the
// per-user maker folder. The processor owns it; the editor reads and updates it.
//
// Thread safety: the community worker rotates the token (setRefreshToken) while the message thread
// reads it, so the cached token and every secret-store call are guarded by one mutex. The settings
// file guards its own key set.
class ZarvelAuthStore
{
public:
    static constexpr const char* refreshTokenKey = "refresh_token";
    static constexpr const char* installationIdKey = "installation_id";
    static constexpr const char* userHandleKey = "user_handle";
    static constexpr const char* legacyBearerTokenKey = "bearer_token";

    // `secretStore` may be null: the store then never holds a token.
    explicit ZarvelAuthStore (std::unique_ptr<SecretStore> secretStore);

    ZarvelAuthStore (const ZarvelAuthStore&) = delete;
    ZarvelAuthStore& operator= (const ZarvelAuthStore&) = delete;

    // Made once per installation and user (a random UUID, 36 characters), then only read.
    juce::String getInstallationId();

    // Caches the token and writes it through to the secret store (an empty token removes it).
    // Returns whether the secret store now holds exactly this; false without a secret store, in which
    // case nothing changes. Any thread.
    bool setRefreshToken (const juce::String& token);
    // A copy of the cached token; empty when signed out. Any thread.
    juce::String getRefreshToken() const;
    bool hasRefreshToken() const;

    // Forgets the token and the handle; the installation id stays.
    void signOut();

    // The settings file, where the editor reads and writes "user_handle" (followed by saveIfNeeded).
    juce::PropertiesFile& getSettings() { return *settings; }

    static juce::File settingsFile();

private:
    static juce::PropertiesFile::Options makeAuthSettingsOptions();
    void migrateInstallationId();

    std::unique_ptr<SecretStore> secretStore;
    std::unique_ptr<juce::PropertiesFile> settings;
    juce::String refreshToken;
    std::optional<juce::String> installationId;
    mutable std::mutex lock; // refreshToken, installationId and the secret-store calls
};
} // namespace Service
