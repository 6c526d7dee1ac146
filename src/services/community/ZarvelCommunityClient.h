#pragma once

#include "dsp/MillisecondClock.h"
#include "services/community/CommunityDownloadResult.h"
#include "services/community/CommunityFetchResult.h"
#include "services/community/CommunityListResult.h"
#include "services/community/CommunityUploadResult.h"
#include "services/community/DeviceAuthPollResult.h"
#include "services/community/DeviceAuthStartResult.h"
#include "services/community/HttpTransport.h"
#include "services/community/PresetDownload.h"
#include "services/community/ProfileResult.h"
#include "services/community/StreamCanceller.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Service
{
// The asynchronous client of the community preset service. Every call returns at once: it queues
// a job that one worker thread, "ZarvelCommunityClient", runs in call order, and delivers its
// result to the completion exactly once, on the message thread. Destroying the client drops the
// queued jobs (their completions are never called), cancels the exchange in progress and waits for
// the worker to end without killing it; a job cut short that way delivers nothing either.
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

    static constexpr const char* defaultBaseUrl = "https://community.zarvel-instruments.com";

    // The base URL is the default unless the environment variable ZARVEL_BASE_URL is set and not
    // empty. Access-token expiry is kept on `clock`.
    explicit ZarvelCommunityClient (
        std::unique_ptr<HttpTransport> transport,
        const dsp_core::MillisecondClock& clock = dsp_core::SystemMillisecondClock::instance());
    ~ZarvelCommunityClient();

    ZarvelCommunityClient (const ZarvelCommunityClient&) = delete;
    ZarvelCommunityClient& operator= (const ZarvelCommunityClient&) = delete;

    // Set by the owner before the first call that uses them, and not changed afterwards.
    // Called on the worker thread with each new refresh token, before the client stores it.
    std::function<void (juce::String)> onRefreshTokenRotated;
    // Posted to the message thread whenever the client drops the sign-in.
    std::function<void()> onSessionExpired;
    juce::String installationId; // sent with the device sign-in start when not empty
    // Back-off before retrying a refresh answered 429; at most 60 s are waited in all.
    std::vector<int> retryDelaysMs { 1000, 2000, 4000, 8000, 16000, 30000 };
    // Waits the given milliseconds; returns true when cut short because the client is stopping.
    std::function<bool (int)> sleepFor;
    // Downloads and previews larger than this are refused.
    juce::int64 maxDownloadBytes = maxPresetDownloadBytes;

    void setSession (juce::String accessToken, juce::String refreshToken, int expiresInSeconds);
    void clearSession();

    void fetchProfile (std::function<void (ProfileResult)> completion);
    void listPresets (ListQuery query, std::function<void (CommunityListResult)> completion);
    void paginatedListPresets (ListQuery query, std::function<void (CommunityListResult)> completion);
    void startDeviceAuth (juce::String clientName, std::function<void (DeviceAuthStartResult)> completion);
    void pollDeviceAuth (juce::String deviceCode, std::function<void (DeviceAuthPollResult)> completion);

    // Saves the preset into `targetFolder` (made when missing) under the server's file name, made
    // safe, or "<slug>.<extension>"; the file is replaced whole or not at all. `extension` without a
    // dot ("tfunc", "kxdpreset").
    void downloadPreset (juce::String slug, juce::File targetFolder, juce::String extension,
                         std::function<void (CommunityDownloadResult)> completion);
    // The preset file's bytes, for a preview; nothing is saved.
    void fetchPresetBytes (juce::String slug, std::function<void (CommunityFetchResult)> completion);
    // Publishes a preset (signed in only). `tags` are separated by commas; `type` is "curve" or
    // "preset".
    void uploadPreset (juce::MemoryBlock payload, juce::String fileName, juce::String title,
                       juce::String description, juce::String tags, juce::String type,
                       std::function<void (CommunityUploadResult)> completion);

    // True while the owner considers the user signed in; any thread.
    bool isSessionActive() const noexcept { return sessionActive.load(); }
    const juce::String& getBaseUrl() const noexcept { return baseUrl; }

    static constexpr int maxPagesPerListing = 100;

private:
    class Worker;
    enum class RefreshOutcome
    {
        Refreshed,
        Failed, // no refresh token, turned down, rate-limited or interrupted
        Offline // no reply: the tokens and the sign-in stay
    };

    void enqueue (std::function<void()> job);
    bool isStopping() const;
    bool interruptibleSleep (int milliseconds);
    template <typename Result>
    void deliver (const std::function<void (Result)>& completion, Result result);

    CommunityListResult fetchPresetPage (const ListQuery& query);
    RefreshOutcome refreshAccessTokenSync (HttpResponse& offlineReply);
    HttpResponse performAuthedWithRetry (const std::function<HttpResponse (const juce::String&)>& request);
    std::optional<HttpResponse> sendWithRateLimitRetry (const HttpRequest& request);
    void dropSession();

    std::unique_ptr<HttpTransport> transport;
    StreamCanceller transferCanceller; // the download and upload streams, which bypass the transport
    std::unique_ptr<Worker> worker;
    const dsp_core::MillisecondClock& clock;
    juce::String baseUrl { defaultBaseUrl };

    // Worker thread only.
    juce::String accessToken;
    juce::String refreshToken;
    double accessExpiryMs = 0.0; // on `clock`; 0 when no expiry is known

    std::atomic<bool> sessionActive { false };
};
} // namespace Service
