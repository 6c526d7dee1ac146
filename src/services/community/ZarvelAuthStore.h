#pragma once

#include "services/community/SecretStore.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace Service
{
// The community sign-in that survives closing the plug-in: the refresh token in the secret store,
// the installation id and the user's handle in the small settings file "zarvel-auth.xml" in the
// per-user maker folder. The processor owns it; the editor reads and updates it.
//
// Every instance of the plug-in (in this process or another) has its own store over the same secret
// file, and any of them may rotate the token or sign out. So the token is read from the file each
// time it is handed out (the cached one wins only while nobody else changed the file, which keeps a
// token whose write failed in use), and each read or change of it is one step for all stores of this
// user (SecretStore::runExclusively).
//
// Thread safety: the community worker rotates the token while the message thread reads it, so the
// cached token and every secret-store call are guarded by one mutex as well. The settings file
// guards its own key set.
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
    // The token this user's sign-in holds now (another instance may have rotated it or signed out
    // since); empty when signed out. Any thread.
    juce::String getRefreshToken();
    bool hasRefreshToken();

    // A refresh of `previous` brought `rotated`: kept in its place only while the sign-in still
    // holds `previous`. False when it no longer does (signed out, or changed by another instance,
    // since the refresh began); nothing changes then. A failed write still keeps `rotated` in this
    // instance, as setRefreshToken does. Any thread.
    bool replaceRefreshToken (const juce::String& previous, const juce::String& rotated);

    // Forgets the token and the handle; the installation id stays.
    void signOut();
    // The sign-out after the service turned down a refresh of `refused`: only when the sign-in still
    // holds that token (or none). When another instance has stored a newer one meanwhile, that one
    // stays and is returned; empty when signed out.
    juce::String signOutAfterRefusedRefresh (const juce::String& refused);

    // The settings file, where the editor reads and writes "user_handle" (followed by saveIfNeeded).
    juce::PropertiesFile& getSettings() { return *settings; }

    static juce::File settingsFile();

private:
    static juce::PropertiesFile::Options makeAuthSettingsOptions();
    void migrateInstallationId();
    // Runs `section` under `lock`, as one step for every store of this user's secrets.
    void exclusively (const std::function<void()>& section);
    // Inside `exclusively`: the token the sign-in holds now.
    juce::String currentToken();
    // Inside `exclusively`: caches the token and writes it through; whether the write worked.
    bool writeToken (const juce::String& token);
    void forgetHandle();

    std::unique_ptr<SecretStore> secretStore;
    std::unique_ptr<juce::PropertiesFile> settings;
    juce::String refreshToken;
    juce::String tokenOnDisk; // what the secret file held when this store last read or wrote it
    std::optional<juce::String> installationId;
    std::mutex lock; // refreshToken, tokenOnDisk, installationId and the secret-store calls
};
} // namespace Service
