/*
 * Joins the client's token callbacks to the store, so that every read, rotation and refused
 * refresh goes through the store's one shared step instead of through a copy held by the client.
 */
#include "services/community/SignInLink.h"

#include "services/community/ZarvelAuthStore.h"
#include "services/community/ZarvelCommunityClient.h"

namespace Service
{
void connectSignIn (ZarvelCommunityClient& client, ZarvelAuthStore& store, std::function<void()> onSignedOut)
{
    client.installationId = store.getInstallationId();
    client.onRefreshTokenNeeded = [&store] { return store.getRefreshToken(); };
    client.onRefreshTokenRotated = [&store] (juce::String previous, juce::String rotated)
    { return store.replaceRefreshToken (previous, rotated); };
    // Posted by the client, which never runs it after its own end: the client is still there.
    client.onSessionExpired = [&client, &store, onSignedOut = std::move (onSignedOut)] (juce::String refused)
    {
        // If another instance renewed the sign-in, the client restarts from that kept token and
        // onSignedOut does not run. Only an empty result ends the sign-in.
        if (const auto kept = store.signOutAfterRefusedRefresh (refused); kept.isNotEmpty())
            client.setSession ({}, kept, 0);
        else if (onSignedOut)
            onSignedOut();
    };

    // A token kept from an earlier run starts a session at once. Without one, setSession is not
    // called.
    if (const auto kept = store.getRefreshToken(); kept.isNotEmpty())
        client.setSession ({}, kept, 0);
}

void signOut (ZarvelCommunityClient& client, ZarvelAuthStore& store)
{
    store.signOut();
    client.clearSession();
}
} // namespace Service
