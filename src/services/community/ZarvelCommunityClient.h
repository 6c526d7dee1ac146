#pragma once

#include "dsp/MillisecondClock.h"
#include "services/community/CommunityDownloadResult.h"
#include "services/community/CommunityFetchResult.h"
#include "services/community/CommunityListResult.h"
#include "services/community/CommunityReplies.h"
#include "services/community/CommunityUploadResult.h"
#include "services/community/DeviceAuthPollResult.h"
#include "services/community/DeviceAuthStartResult.h"
#include "services/community/HttpTransport.h"
#include "services/community/PresetDownload.h"
#include "services/community/ProfileResult.h"
#include "services/community/TransferQueue.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Service
{
// The asynchronous client of the community preset service. Every call returns at once: it queues
// a job that one worker thread, "ZarvelCommunityClient", runs in call order, and delivers its
// result to the completion exactly once, on the message thread. Transfers (downloads, previews,
// uploads) run in call order on a worker of their own, so that a slow one holds up no listing or
// sign-in; each can be cancelled and ends when it falls below its rate floor. Destroying the client
// drops the queued jobs (their completions are never called), cancels the exchanges in progress and
// waits for both workers to end without killing them; a job cut short that way delivers nothing
// either, and nothing the client posted (results, onSessionExpired) runs once its destructor has
// begun. Destroy it on the message thread.
class ZarvelCommunityClient
{
public:
    struct ListQuery
    {
        juce::String q;         // free-text search
        juce::StringArray tags; // required tags, each sent as its own parameter
        juce::String sort { "newest" };
        juce::String type;  // "curve", "preset", or empty for both
        int limit = 50;     // page size asked for
        int offset = 0;     // index of the first item wanted
        juce::String since; // ISO 8601; only items changed after it
    };

    using TransferId = TransferQueue::TransferId;

    // The community service on the maker's host (the build setting).
    static juce::String defaultBaseUrl();
    static constexpr int maxPagesPerListing = 100;

    // The base URL is the default unless the environment variable ZARVEL_BASE_URL is set and not
    // empty. Access-token expiry is kept on `clock`.
    explicit ZarvelCommunityClient (
        std::unique_ptr<HttpTransport> transport,
        const dsp_core::MillisecondClock& clock = dsp_core::SystemMillisecondClock::instance());
    ~ZarvelCommunityClient();

    ZarvelCommunityClient (const ZarvelCommunityClient&) = delete;
    ZarvelCommunityClient& operator= (const ZarvelCommunityClient&) = delete;

    // Set by the owner before the first call that uses them, and not changed afterwards.
    // Called on the worker thread before each refresh: the refresh token kept for this sign-in now
    // (another instance sharing it may have rotated it). Without it the client's own token is used.
    std::function<juce::String()> onRefreshTokenNeeded;
    // Called on the worker thread with the refresh token just used and its successor, before the
    // client takes the new pair; returns false when the owner did not keep the successor (signed
    // out meanwhile), and the rotation is then dropped.
    std::function<bool (juce::String previous, juce::String rotated)> onRefreshTokenRotated;
    // Posted to the message thread whenever the client drops the sign-in, with the refresh token that
    // was turned down (the client's last one when a request was refused after a refresh).
    std::function<void (juce::String refusedRefreshToken)> onSessionExpired;
    juce::String installationId; // sent with the device sign-in start when not empty
    // Back-off before retrying a refresh answered 429; at most 60 s are waited in all.
    std::vector<int> retryDelaysMs { 1000, 2000, 4000, 8000, 16000, 30000 };
    // Waits the given milliseconds; returns true when cut short because the client is stopping.
    std::function<bool (int)> sleepFor;
    // Downloads and previews larger than this are refused. Read when a transfer is queued.
    juce::int64 maxDownloadBytes = maxPresetDownloadBytes;
    // The rate floor of every transfer. Read when a transfer is queued.
    TransferLimits transferLimits;
    // A paginated listing that would gather more entries than this ends with "Listing too large":
    // room for a cold sync (the popular 500 and 100 pages of 1000), and no more. Read when queued.
    int maxListingEntries = 500 + maxPagesPerListing * 1000;

    void setSession (juce::String accessToken, juce::String refreshToken, int expiresInSeconds);
    void clearSession();

    void fetchProfile (std::function<void (ProfileResult)> completion);
    void listPresets (ListQuery query, std::function<void (CommunityListResult)> completion);
    void paginatedListPresets (ListQuery query, std::function<void (CommunityListResult)> completion);
    void startDeviceAuth (juce::String clientName, std::function<void (DeviceAuthStartResult)> completion);
    void pollDeviceAuth (juce::String deviceCode, std::function<void (DeviceAuthPollResult)> completion);

    // Saves the preset into `targetFolder` (made when missing) under the server's file name, made
    // safe, or "<slug>.<extension>", stamped with its slug; a file of that name is replaced (whole
    // or not at all) only when it holds the same preset, else a free name is taken (see
    // saveDownloadedPreset). `extension` without a dot ("tfunc", "kxdpreset").
    TransferId downloadPreset (juce::String slug, juce::File targetFolder, juce::String extension,
                               std::function<void (CommunityDownloadResult)> completion);
    // The preset file's bytes, for a preview; nothing is saved.
    TransferId fetchPresetBytes (juce::String slug, std::function<void (CommunityFetchResult)> completion);
    // Publishes a preset (signed in only). `tags` are separated by commas; `type` is "curve" or
    // "preset".
    TransferId uploadPreset (juce::MemoryBlock payload, juce::String fileName, juce::String title,
                             juce::String description, juce::String tags, juce::String type,
                             std::function<void (CommunityUploadResult)> completion);
    // Ends a queued or running transfer: its completion gets the error "Cancelled" with the kind
    // Cancelled (a download whose file is already written, or an upload the service has taken,
    // reports that as usual). Any thread; an id whose transfer is over is ignored.
    void cancelTransfer (TransferId id);

    // True while the owner considers the user signed in; any thread.
    bool isSessionActive() const noexcept { return sessionActive.load(); }
    const juce::String& getBaseUrl() const noexcept { return baseUrl; }

private:
    enum class RefreshOutcome
    {
        Refreshed,
        Failed, // no refresh token, turned down, rate-limited, interrupted or dropped
        Offline // no reply: the tokens and the sign-in stay
    };
    enum class RefreshAttempt
    {
        Refreshed,
        TurnedDown,      // the service refused the token, or its reply lacked one
        RotationRefused, // the owner did not keep the new token: the sign-in changed meanwhile
        Dropped,         // the owner signed out or in again since the refresh began
        Failed,          // rate-limited or interrupted: nothing changes
        Offline
    };

    void enqueue (std::function<void()> job);
    bool isStopping() const;
    bool interruptibleSleep (int milliseconds);
    // Posts `call` to the message thread, to run only while the client exists.
    void post (std::function<void()> call);
    template <typename Result>
    void deliver (const std::function<void (Result)>& completion, Result result);

    // An access token for a transfer, handed over from the worker that owns the session.
    struct TokenLease
    {
        juce::String refusal; // "Not signed in", "Empty payload": nothing was sent
        bool granted = false;
        juce::String accessToken;
        HttpResponse failure; // the authenticated-request wrapper's answer when not granted
    };
    TokenLease leaseAccessToken (bool emptyPayload);
    TokenLease leaseAccessTokenAfterRejection (const juce::String& rejectedToken);
    // Runs `step` on the session worker and waits for it; nothing when the transfer ends early or
    // the client is stopping meanwhile.
    template <typename Result>
    std::optional<Result> onSessionWorker (const TransferControl& transfer, std::function<Result()> step);
    // Sends an upload with a leased token; a 401 leases a refreshed one and sends once more.
    HttpResponse sendUpload (TransferControl& transfer, const juce::String& leasedToken,
                             const juce::MemoryBlock& payload, const juce::String& fileName,
                             const juce::String& title, const juce::String& description,
                             const juce::String& tags, const juce::String& type);

    CataloguePage fetchPresetPage (const ListQuery& query);
    RefreshOutcome refreshAccessTokenSync (HttpResponse& offlineReply);
    RefreshAttempt refreshWith (const juce::String& token, std::uint32_t generation,
                                HttpResponse& offlineReply);
    HttpResponse performAuthedWithRetry (const std::function<HttpResponse (const juce::String&)>& request);
    std::optional<HttpResponse> sendWithRateLimitRetry (const HttpRequest& request);
    void dropSession (juce::String refusedRefreshToken); // by value: it may be refreshToken itself

    std::unique_ptr<HttpTransport> transport;
    std::unique_ptr<JobWorker> worker; // every call but the transfers; owns the session
    std::unique_ptr<TransferQueue> transfers;
    const dsp_core::MillisecondClock& clock;
    juce::String baseUrl { defaultBaseUrl() };

    // Worker thread only.
    juce::String accessToken;
    juce::String refreshToken;
    double accessExpiryMs = 0.0; // on `clock`; 0 when no expiry is known

    std::atomic<bool> sessionActive { false };
    // Advanced by setSession and clearSession: a refresh that began under an older sign-in keeps
    // nothing of its reply.
    std::atomic<std::uint32_t> sessionGeneration { 0 };
    // Cleared when the destructor begins; every posted call checks it on the message thread.
    const std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);
};
} // namespace Service
