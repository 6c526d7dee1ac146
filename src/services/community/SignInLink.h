#pragma once

#include <functional>

namespace Service
{
class ZarvelAuthStore;
class ZarvelCommunityClient;

// Joins a community client to the sign-in kept on this computer, which every instance of the
// plug-in (in this process or another) shares: the client takes the installation id and the kept
// refresh token, refreshes with the token kept at that moment, keeps a rotated token only while
// the sign-in still holds the one it replaced, and a turned-down refresh signs out only when no
// other instance has renewed the sign-in meanwhile (the client then goes on with that one).
// `onSignedOut` runs on the message thread when the sign-in has ended, for the account view.
//
// The store must outlive the client. Call on the message thread, before the client's first call.
void connectSignIn (ZarvelCommunityClient& client, ZarvelAuthStore& store, std::function<void()> onSignedOut);

// The user's sign-out: forgets the kept sign-in, then the client's.
void signOut (ZarvelCommunityClient& client, ZarvelAuthStore& store);
} // namespace Service
