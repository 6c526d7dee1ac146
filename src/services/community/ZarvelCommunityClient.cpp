/*
 * Runs every service exchange off the message thread. Listings, the profile and device sign-in are
 * jobs on one JobWorker, and only that worker reads or writes the access and refresh tokens.
 * Downloads, previews and uploads run on a TransferQueue; an upload borrows a token by queueing a
 * step on that worker through onSessionWorker. Authenticated calls go through
 * performAuthedWithRetry, which refreshes a stale token before the call and refreshes once more
 * after a 401; each refresh compares sessionGeneration so that a stale one changes nothing.
 * Results reach completions through deliver and post, which run them on the message thread only
 * while the shared alive flag holds.
 */
#include "services/community/ZarvelCommunityClient.h"

#include "services/community/DownloadTarget.h"
#include "services/community/MakerHost.h"
#include "services/community/PresetUpload.h"
#include "services/community/ReplyNumbers.h"

#include <juce_events/juce_events.h>

namespace Service
{
namespace
{
// Time-out for the small JSON exchanges: auth, profile and listing pages. Transfers are left to
// their own limits.
constexpr int jsonCallTimeoutMs = 10000;
// A token counts as stale this long before its expiry. For example, with expiry at 100000 ms and
// now at 50000 ms, 50000 + 60000 is not below 100000, so the token is refreshed before the call.
constexpr double freshnessMarginMs = 60000.0;
// With the default delays the running total goes 1000, 3000, 7000, 15000, 31000 and then 61000.
// The sixth 429 is therefore returned without its 30 s wait: at most six sends and 31 s of
// waiting.
constexpr int maxTotalBackOffMs = 60000;

// Builds a flat JSON object whose values are all strings. Releasing the pointer hands the object
// to the reference-counted var, and `true` writes it on one line.
juce::String toJson (std::initializer_list<std::pair<const char*, juce::String>> properties)
{
    auto object = std::make_unique<juce::DynamicObject>();
    for (const auto& [name, value] : properties)
        object->setProperty (name, value);
    return juce::JSON::toString (juce::var (object.release()), true);
}

// An unauthenticated POST; the bearer token is left unset.
HttpRequest jsonPost (const juce::String& url, const juce::String& body)
{
    HttpRequest request;
    request.url = url;
    request.method = HttpRequest::Method::Post;
    request.body = body;
    request.timeoutMs = jsonCallTimeoutMs;
    return request;
}

// sort, limit and offset are always sent; the other filters only when set, and each tag as its own
// parameter. For example, the tags {"a","b"} with the defaults give
// "?sort=newest&limit=50&offset=0&tag=a&tag=b".
juce::String listPath (const ZarvelCommunityClient::ListQuery& query)
{
    const auto escape = [] (const juce::String& value)
    { return juce::URL::addEscapeChars (value, true, true); };
    juce::String path;
    path << "/api/community/presets?sort=" << escape (query.sort) << "&limit=" << query.limit
         << "&offset=" << query.offset;
    if (query.type.isNotEmpty())
        path << "&type=" << escape (query.type);
    if (query.q.isNotEmpty())
        path << "&q=" << escape (query.q);
    for (const auto& tag : query.tags)
        path << "&tag=" << escape (tag);
    if (query.since.isNotEmpty())
        path << "&since=" << escape (query.since);
    return path;
}
} // namespace

juce::String ZarvelCommunityClient::defaultBaseUrl()
{
    return communityBaseUrl();
}

ZarvelCommunityClient::ZarvelCommunityClient (std::unique_ptr<HttpTransport> transportToUse,
                                              const dsp_core::MillisecondClock& clockToUse)
    : transport (std::move (transportToUse))
    , worker (std::make_unique<JobWorker> ("ZarvelCommunityClient"))
    , transfers (std::make_unique<TransferQueue>())
    , clock (clockToUse)
{
    // Read once here. An empty variable keeps the default from the member initialiser.
    if (const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("ZARVEL_BASE_URL", {});
        fromEnvironment.isNotEmpty())
        baseUrl = fromEnvironment;
    // Assigned before the worker starts, so the first job already sees it; the owner may replace
    // it before making calls.
    sleepFor = [this] (int milliseconds) { return interruptibleSleep (milliseconds); };
    // Started last, once every member a job may read is set.
    worker->startThread();
}

ZarvelCommunityClient::~ZarvelCommunityClient()
{
    // Cleared first, so calls already posted to the message thread find it false and do nothing.
    alive->store (false);
    // Never stopThread with a time-out: JUCE 7 kills a thread that outlasts it, perhaps inside
    // curl. The exchanges in progress are cancelled instead, and the jobs run to their end quickly
    // (every later send fails at once), checking isStopping between their steps. The transfers
    // stop first: an upload may be waiting for a step queued on the session worker.
    worker->signalThreadShouldExit();
    // Makes a send in progress on either worker return at once.
    transport->cancel();
    transfers->stop();
    // Wakes a worker blocked in wait() inside interruptibleSleep, so it sees the exit flag without
    // sleeping out the chunk.
    worker->notify();
    // -1 waits without limit, as the comment above requires.
    worker->waitForThreadToExit (-1);
}

void ZarvelCommunityClient::enqueue (std::function<void()> job)
{
    worker->enqueue (std::move (job));
}

bool ZarvelCommunityClient::isStopping() const
{
    return worker->threadShouldExit();
}

// Returns true only when it is cut short on the worker because the client is stopping. Any other
// thread always sleeps the full time, and 0 or a negative value returns false at once. For
// example, 250 ms runs as chunks of 100, 100 and 50.
bool ZarvelCommunityClient::interruptibleSleep (int milliseconds)
{
    if (milliseconds < 1)
        return false;
    const bool onWorker = juce::Thread::getCurrentThread() == worker.get();
    const auto start = juce::Time::getMillisecondCounterHiRes();
    for (;;)
    {
        const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
        if (elapsed >= milliseconds)
            return false;
        if (onWorker && isStopping())
            return true;
        // At least 1 ms, so a fractional remainder still waits instead of spinning.
        const auto chunk = std::max (1, static_cast<int> (std::min (100.0, milliseconds - elapsed)));
        if (onWorker)
            worker->wait (chunk); // the destructor's notify ends it early
        else
            juce::Thread::sleep (chunk);
    }
}

void ZarvelCommunityClient::post (std::function<void()> call)
{
    // What a call refers to (its owner, the owner's views) may go with the client, so a call still
    // waiting when the client is destroyed never runs; a job cut short by the destructor posts
    // nothing at all, like the jobs still queued.
    if (isStopping())
        return;
    // The lambda holds its own share of `alive`, so the flag can still be read after the client is
    // gone.
    juce::MessageManager::callAsync (
        [isAlive = alive, call = std::move (call)]
        {
            if (isAlive->load())
                call();
        });
}

template <typename Result>
void ZarvelCommunityClient::deliver (const std::function<void (Result)>& completion, Result result)
{
    // An empty completion means nothing is posted. The result is moved into the lambda and then
    // moved again into the completion, hence `mutable`.
    if (completion)
        post ([completion, result = std::move (result)]() mutable { completion (std::move (result)); });
}

//==============================================================================
void ZarvelCommunityClient::setSession (juce::String newAccessToken, juce::String newRefreshToken,
                                        int expiresInSeconds)
{
    // Bumped at once on the caller's thread, before the job runs, so a refresh already under way
    // on the worker sees the change and keeps nothing.
    ++sessionGeneration;
    // Either token alone is enough to count as signed in; a refresh token alone gets an access
    // token on the first call.
    sessionActive = newAccessToken.isNotEmpty() || newRefreshToken.isNotEmpty();
    // The tokens are written by a job because only the worker may touch them; jobs queued earlier
    // still see the old pair.
    enqueue (
        [this, newAccessToken, newRefreshToken, expiresInSeconds]
        {
            accessToken = newAccessToken;
            refreshToken = newRefreshToken;
            // For example, 3600 s at now = 1000 ms gives 3601000. A negative or zero lifetime
            // gives expiry = now, so the first call refreshes first.
            accessExpiryMs = clock.nowMs() + std::max (expiresInSeconds, 0) * 1000.0;
        });
}

void ZarvelCommunityClient::clearSession()
{
    ++sessionGeneration;
    sessionActive = false;
    enqueue (
        [this]
        {
            accessToken.clear();
            refreshToken.clear();
            accessExpiryMs = 0.0;
        });
}

// Runs only on the worker, since it clears worker-only tokens. The callback is copied into the
// posted call, so it runs even if the member changes later.
void ZarvelCommunityClient::dropSession (juce::String refusedRefreshToken)
{
    accessToken.clear();
    refreshToken.clear();
    accessExpiryMs = 0.0;
    sessionActive = false;
    if (onSessionExpired)
        post ([callback = onSessionExpired, refusedRefreshToken] { callback (refusedRefreshToken); });
}

// Only a 429 is retried; any other reply, failures included, comes back unchanged. The result is
// nullopt only when a back-off sleep was cut short by stopping. Negative delays count as 0.
std::optional<HttpResponse> ZarvelCommunityClient::sendWithRateLimitRetry (const HttpRequest& request)
{
    int waitedMs = 0;
    for (size_t attempt = 0;; ++attempt)
    {
        auto reply = transport->send (request);
        // Once the delay list is used up, the last 429 is handed back.
        if (reply.statusCode != 429 || attempt >= retryDelaysMs.size())
            return reply;
        const auto delay = std::max (retryDelaysMs[attempt], 0);
        waitedMs += delay;
        if (waitedMs > maxTotalBackOffMs)
            return reply;
        if (sleepFor && sleepFor (delay))
            return std::nullopt;
    }
}

ZarvelCommunityClient::RefreshAttempt ZarvelCommunityClient::refreshWith (const juce::String& token,
                                                                          std::uint32_t generation,
                                                                          HttpResponse& offlineReply)
{
    const auto reply = sendWithRateLimitRetry (
        jsonPost (baseUrl + "/api/auth/refresh", toJson ({ { "refreshToken", token } })));
    // An interrupted back-off changes nothing about the tokens.
    if (!reply.has_value())
        return RefreshAttempt::Failed;

    // No reply at all says nothing about the sign-in: keep it, so that a moment without network
    // does not make the owner delete the stored refresh token.
    if (reply->error.isNotEmpty() || reply->statusCode == 0)
    {
        offlineReply = *reply;
        return RefreshAttempt::Offline;
    }
    // Still rate-limited after the back-off: the tokens stay and the call fails.
    if (reply->statusCode == 429)
        return RefreshAttempt::Failed;

    // A status isSuccessStatus rejects leaves `json` empty. Both tokens are then missing, so the
    // attempt counts as TurnedDown.
    const auto json = isSuccessStatus (reply->statusCode) ? parseJsonSafely (reply->body) : juce::var();
    const auto newAccessToken = json.getProperty ("accessToken", {}).toString();
    const auto newRefreshToken = json.getProperty ("refreshToken", {}).toString();
    if (newAccessToken.isEmpty() || newRefreshToken.isEmpty())
        return RefreshAttempt::TurnedDown;

    // The user signed out (or in again) while the refresh was on its way: its successor must not
    // sign anyone in. The owner's check closes the gap between this test and the hand-over.
    if (sessionGeneration.load() != generation)
        return RefreshAttempt::Dropped;
    // The generation is read again after the owner's refusal. This tells a sign-out that happened
    // during the callback (Dropped) from a plain refusal.
    if (onRefreshTokenRotated && !onRefreshTokenRotated (token, newRefreshToken))
        return sessionGeneration.load() != generation ? RefreshAttempt::Dropped
                                                      : RefreshAttempt::RotationRefused;

    // The new pair is taken only after the owner kept the successor, so the client and the stored
    // token cannot disagree.
    accessToken = newAccessToken;
    refreshToken = newRefreshToken;
    const auto expiresIn = intOf (json, "accessExpiresIn");
    // A missing or negative lifetime gives expiry = now, so the next call refreshes again.
    accessExpiryMs = clock.nowMs() + std::max (expiresIn, 0) * 1000.0;
    sessionActive = true;
    return RefreshAttempt::Refreshed;
}

ZarvelCommunityClient::RefreshOutcome
ZarvelCommunityClient::refreshAccessTokenSync (HttpResponse& offlineReply)
{
    // Without a refresh token of its own the client does not ask the owner, even if the owner
    // holds one.
    if (refreshToken.isEmpty())
        return RefreshOutcome::Failed;

    // Captured before the owner is asked for the token, so a sign-out from then on is noticed.
    const auto generation = sessionGeneration.load();
    // Instances that share one sign-in each hold a client: the token kept now may be newer than
    // this client's own, which another instance may have used up.
    auto token = onRefreshTokenNeeded ? onRefreshTokenNeeded() : refreshToken;
    auto attempt = token.isEmpty() ? RefreshAttempt::TurnedDown // signed out by another instance
                                   : refreshWith (token, generation, offlineReply);

    // Turned down: another instance may have used the token up, and kept its successor, after
    // this one read it. Once more with the token kept now.
    if (attempt == RefreshAttempt::TurnedDown && onRefreshTokenNeeded && token.isNotEmpty()
        && sessionGeneration.load() == generation)
    {
        if (const auto kept = onRefreshTokenNeeded(); kept.isNotEmpty() && kept != token)
        {
            token = kept;
            attempt = refreshWith (token, generation, offlineReply);
        }
    }

    switch (attempt)
    {
        case RefreshAttempt::Refreshed:
            return RefreshOutcome::Refreshed;
        case RefreshAttempt::Offline:
            return RefreshOutcome::Offline;
        case RefreshAttempt::TurnedDown:
        case RefreshAttempt::RotationRefused:
            // The sign-in is dropped only if it is still the one the refresh began under, so a
            // newer sign-in is never erased. An empty token reports the client's own last refresh
            // token instead.
            if (sessionGeneration.load() == generation)
                dropSession (token.isNotEmpty() ? token : refreshToken);
            return RefreshOutcome::Failed;
        // Dropped and Failed leave the tokens untouched.
        case RefreshAttempt::Dropped:
        case RefreshAttempt::Failed:
            break;
    }
    return RefreshOutcome::Failed;
}

HttpResponse ZarvelCommunityClient::performAuthedWithRetry (
    const std::function<HttpResponse (const juce::String&)>& request)
{
    // Sets `failure` when the call must not go ahead. An Offline outcome returns the reply with no
    // answer. Failed returns a made-up 401. A refresh that succeeded while the client is stopping
    // returns a made-up network error with status 0.
    const auto refreshOrFail = [this] (std::optional<HttpResponse>& failure)
    {
        HttpResponse offlineReply;
        const auto outcome = refreshAccessTokenSync (offlineReply);
        if (outcome == RefreshOutcome::Offline)
            failure = offlineReply;
        else if (outcome == RefreshOutcome::Failed)
            failure = HttpResponse { 401, {}, {} };
        else if (isStopping())
            failure = HttpResponse { 0, {}, "Network error" };
    };

    // Zero means no known expiry, which counts as stale. See the margin's example above.
    const bool isFresh = accessExpiryMs != 0.0 && clock.nowMs() + freshnessMarginMs < accessExpiryMs;
    std::optional<HttpResponse> failure;
    // With no refresh token the current access token, possibly empty, is sent as it stands.
    if (!isFresh && refreshToken.isNotEmpty())
        refreshOrFail (failure);
    if (failure.has_value())
        return *failure;

    auto reply = request (accessToken);
    if (reply.statusCode != 401)
        return reply;

    // A 401 triggers one more refresh, even right after a refresh just made. The request is then
    // sent once more.
    refreshOrFail (failure);
    if (failure.has_value())
        return *failure;

    reply = request (accessToken);
    // Refused again with a freshly refreshed token: the sign-in is dropped, reporting the refresh
    // token just obtained.
    if (reply.statusCode == 401)
        dropSession (refreshToken);
    return reply;
}

//==============================================================================
void ZarvelCommunityClient::fetchProfile (std::function<void (ProfileResult)> completion)
{
    enqueue (
        [this, completion = std::move (completion)]
        {
            // With no tokens at all the reply is made locally and nothing is sent.
            if (accessToken.isEmpty() && refreshToken.isEmpty())
            {
                ProfileResult result;
                result.error = "Not signed in";
                deliver (completion, std::move (result));
                return;
            }
            const auto reply = performAuthedWithRetry (
                [this] (const juce::String& token)
                {
                    HttpRequest request;
                    request.url = baseUrl + "/api/me";
                    request.bearerToken = token;
                    request.timeoutMs = jsonCallTimeoutMs;
                    return transport->send (request);
                });
            // sessionActive is read after the exchange, so the result reflects a drop the exchange
            // caused.
            deliver (completion, parseProfileReply (reply, sessionActive.load()));
        });
}

// Listing pages are sent without a token; the limit asked for goes to the parser alongside the
// reply.
CataloguePage ZarvelCommunityClient::fetchPresetPage (const ListQuery& query)
{
    HttpRequest request;
    request.url = baseUrl + listPath (query);
    request.timeoutMs = jsonCallTimeoutMs;
    return parseCataloguePage (transport->send (request), query.limit);
}

void ZarvelCommunityClient::listPresets (ListQuery query,
                                         std::function<void (CommunityListResult)> completion)
{
    // Only the single page the query names is fetched.
    enqueue ([this, query = std::move (query), completion = std::move (completion)]
             { deliver (completion, fetchPresetPage (query).result); });
}

void ZarvelCommunityClient::paginatedListPresets (ListQuery query,
                                                  std::function<void (CommunityListResult)> completion)
{
    enqueue (
        [this, query = std::move (query), completion = std::move (completion),
         maxEntries = (size_t) std::max (maxListingEntries, 0)]
        {
            // The pages before a failing one are dropped: a partial catalogue would look whole.
            const auto fail = [&] (CommunityListResult failure)
            {
                failure.presets.clear();
                failure.limit = -1;
                deliver (completion, std::move (failure));
            };

            auto pageQuery = query;
            CommunityListResult gathered;
            // At most 100 pages are fetched. If every page is full, what was gathered is delivered
            // without error. If the loop ends because the client is stopping, post drops the
            // delivery.
            for (int pageNumber = 0; pageNumber < maxPagesPerListing && !isStopping(); ++pageNumber)
            {
                auto page = fetchPresetPage (pageQuery);
                auto& result = page.result;
                if (result.error.isNotEmpty())
                    return fail (std::move (result));
                // Checked before appending, so the limit is never exceeded. With the default
                // 100500, a full page of 1000 on top of 100000 entries fails.
                if (gathered.presets.size() + result.presets.size() > maxEntries)
                {
                    result.error = "Listing too large";
                    result.errorKind = CommunityErrorKind::Other;
                    return fail (std::move (result));
                }

                gathered.httpStatus = result.httpStatus;
                // Entries dropped for lacking a slug count here: the next page starts after them.
                const auto count = page.entriesInReply;
                // The page size the service reports wins; otherwise the size asked for is used.
                const auto pageSize = result.limit > 0 ? result.limit : pageQuery.limit;
                gathered.presets.insert (gathered.presets.end(),
                                         std::make_move_iterator (result.presets.begin()),
                                         std::make_move_iterator (result.presets.end()));
                // A short or empty page ends the listing. With limit 50, a page of 50 moves the
                // offset to 50 for the next page; a page of 30 stops.
                if (count == 0 || count < pageSize)
                    break;
                pageQuery.offset += count;
            }
            gathered.limit = -1;
            deliver (completion, std::move (gathered));
        });
}

void ZarvelCommunityClient::startDeviceAuth (juce::String clientName,
                                             std::function<void (DeviceAuthStartResult)> completion)
{
    enqueue (
        [this, clientName = std::move (clientName), completion = std::move (completion)]
        {
            // installationId is read when the job runs, not when it is queued.
            const auto body =
                installationId.isEmpty()
                    ? toJson ({ { "clientName", clientName } })
                    : toJson ({ { "clientName", clientName }, { "installationId", installationId } });
            // Sign-in start and poll are sent once each, with no token and no rate-limit retry.
            deliver (completion,
                     parseDeviceStartReply (transport->send (jsonPost (baseUrl + "/api/auth/device", body))));
        });
}

void ZarvelCommunityClient::pollDeviceAuth (juce::String deviceCode,
                                            std::function<void (DeviceAuthPollResult)> completion)
{
    enqueue (
        [this, deviceCode = std::move (deviceCode), completion = std::move (completion)]
        {
            const auto body = toJson ({ { "deviceCode", deviceCode } });
            deliver (completion, parseDevicePollReply (
                                     transport->send (jsonPost (baseUrl + "/api/auth/device/poll", body))));
        });
}

//==============================================================================
ZarvelCommunityClient::TransferId
ZarvelCommunityClient::downloadPreset (juce::String slug, juce::File targetFolder, juce::String extension,
                                       std::function<void (CommunityDownloadResult)> completion)
{
    return transfers->enqueue (
        transferLimits,
        [this, slug = std::move (slug), targetFolder = std::move (targetFolder),
         extension = std::move (extension), completion = std::move (completion),
         maxBytes = maxDownloadBytes] (TransferControl& transfer)
        {
            // Covers a cancel that comes while the transfer is still queued.
            if (transfer.endedEarly())
                return deliver (completion, endedEarlyResult<CommunityDownloadResult> (transfer));

            CommunityDownloadResult result;
            if (!targetFolder.isDirectory())
            {
                if (const auto made = targetFolder.createDirectory(); made.failed())
                {
                    result.error = "Could not create target directory: " + made.getErrorMessage();
                    result.errorKind = CommunityErrorKind::Other;
                    return deliver (completion, std::move (result));
                }
            }

            // Sent with no token; the result carries the bytes, the file name the service gave,
            // and any error.
            auto download = downloadPresetFile (baseUrl, slug, extension, transfer, maxBytes);
            // Checked before writing: a cancel that comes after the file is written changes nothing.
            if (transfer.endedEarly())
                return deliver (completion, endedEarlyResult<CommunityDownloadResult> (transfer));
            result.httpStatus = download.httpStatus;
            if (download.error.isNotEmpty())
            {
                result.error = download.error;
                result.errorKind = download.errorKind;
                return deliver (completion, std::move (result));
            }

            result.file = saveDownloadedPreset (targetFolder, download.fileName, slug, download.data);
            // An empty File is how a failed save shows.
            if (result.file == juce::File())
            {
                result.error = "Could not write file to disk";
                result.errorKind = CommunityErrorKind::Other;
            }
            deliver (completion, std::move (result));
        });
}

ZarvelCommunityClient::TransferId
ZarvelCommunityClient::fetchPresetBytes (juce::String slug,
                                         std::function<void (CommunityFetchResult)> completion)
{
    return transfers->enqueue (
        transferLimits,
        [this, slug = std::move (slug), completion = std::move (completion),
         maxBytes = maxDownloadBytes] (TransferControl& transfer)
        {
            if (transfer.endedEarly())
                return deliver (completion, endedEarlyResult<CommunityFetchResult> (transfer));
            // An empty extension, since nothing is saved.
            auto download = downloadPresetFile (baseUrl, slug, {}, transfer, maxBytes);
            if (transfer.endedEarly())
                return deliver (completion, endedEarlyResult<CommunityFetchResult> (transfer));
            CommunityFetchResult result;
            result.data = std::move (download.data);
            result.httpStatus = download.httpStatus;
            result.error = download.error;
            result.errorKind = download.errorKind;
            deliver (completion, std::move (result));
        });
}

//==============================================================================
template <typename Result>
std::optional<Result> ZarvelCommunityClient::onSessionWorker (const TransferControl& transfer,
                                                              std::function<Result()> step)
{
    // The tokens belong to the session worker; a transfer borrows one through it rather than share
    // them across threads. The handoff outlives a waiter that gave up.
    struct Handoff
    {
        juce::WaitableEvent done;
        Result result;
    };
    // Shared, so the queued step can still write its result and signal after the waiter has
    // returned nullopt.
    auto handoff = std::make_shared<Handoff>();
    enqueue (
        [handoff, step = std::move (step)]
        {
            handoff->result = step();
            handoff->done.signal();
        });
    // Polled every 100 ms so that a cancel, or a stop that drops the queued step, frees the
    // transfer thread.
    while (!handoff->done.wait (100))
        if (transfer.endedEarly() || isStopping())
            return std::nullopt;
    return handoff->result;
}

ZarvelCommunityClient::TokenLease ZarvelCommunityClient::leaseAccessToken (bool emptyPayload)
{
    TokenLease lease;
    if (accessToken.isEmpty() && refreshToken.isEmpty())
        lease.refusal = "Not signed in";
    else if (emptyPayload)
        lease.refusal = "Empty payload";
    else
        lease.failure = performAuthedWithRetry (
            [&lease] (const juce::String& token)
            {
                lease.granted = true;
                lease.accessToken = token;
                return HttpResponse { 200, {}, {} };
            });
    return lease;
}

ZarvelCommunityClient::TokenLease
ZarvelCommunityClient::leaseAccessTokenAfterRejection (const juce::String& rejectedToken)
{
    // The wrapper's own answer to a 401: the rejected token stands in for the upload's reply, so
    // it refreshes (once) exactly as it would for a call of its own.
    TokenLease lease;
    int calls = 0;
    lease.failure = performAuthedWithRetry (
        [&] (const juce::String& token)
        {
            // If another call already replaced the rejected token, the current one is granted with
            // no refresh. Otherwise the first call answers 401 and makes the wrapper refresh, and
            // the second call is granted the new token.
            if (calls++ == 0 && token == rejectedToken)
                return HttpResponse { 401, {}, {} };
            lease.granted = true;
            lease.accessToken = token;
            return HttpResponse { 200, {}, {} };
        });
    return lease;
}

HttpResponse ZarvelCommunityClient::sendUpload (TransferControl& transfer, const juce::String& leasedToken,
                                                const juce::MemoryBlock& payload,
                                                const juce::String& fileName, const juce::String& title,
                                                const juce::String& description, const juce::String& tags,
                                                const juce::String& type)
{
    const auto send = [&] (const juce::String& token) {
        return buildUploadRequest (baseUrl, payload, fileName, title, description, tags, type, token,
                                   transfer);
    };

    auto reply = send (leasedToken);
    // Any reply other than a 401, or a transfer already ended, is returned as is.
    if (reply.statusCode != 401 || transfer.endedEarly())
        return reply;

    const auto rejected = leasedToken;
    auto lease = onSessionWorker<TokenLease> (transfer, [this, rejected]
                                              { return leaseAccessTokenAfterRejection (rejected); });
    if (!lease.has_value() || !lease->granted)
        return lease.has_value() ? lease->failure : HttpResponse {};

    reply = send (lease->accessToken);
    if (reply.statusCode == 401 && !transfer.endedEarly())
    {
        // Turned down again with a fresh token: the sign-in is over, unless another call has
        // already moved the session on meanwhile.
        const auto refused = lease->accessToken;
        // Its result is not needed: the wait only keeps the drop ordered before the reply is
        // returned.
        onSessionWorker<bool> (transfer,
                               [this, refused]
                               {
                                   // Compared on the worker, where the tokens live. If the refused
                                   // token is no longer current, another call has already moved
                                   // the session on.
                                   if (accessToken == refused)
                                       dropSession (refreshToken);
                                   return true;
                               });
    }
    return reply;
}

ZarvelCommunityClient::TransferId
ZarvelCommunityClient::uploadPreset (juce::MemoryBlock payload, juce::String fileName, juce::String title,
                                     juce::String description, juce::String tags, juce::String type,
                                     std::function<void (CommunityUploadResult)> completion)
{
    return transfers->enqueue (
        transferLimits,
        [this, payload = std::move (payload), fileName = std::move (fileName), title = std::move (title),
         description = std::move (description), tags = std::move (tags), type = std::move (type),
         completion = std::move (completion)] (TransferControl& transfer)
        {
            if (transfer.endedEarly())
                return deliver (completion, endedEarlyResult<CommunityUploadResult> (transfer));

            // Only the emptiness flag is sent to the worker; the payload stays on the transfer
            // thread.
            const auto lease = onSessionWorker<TokenLease> (transfer, [this, empty = payload.isEmpty()]
                                                            { return leaseAccessToken (empty); });
            if (!lease.has_value()) // ended early, or the client is stopping and delivers nothing
                return deliver (completion, endedEarlyResult<CommunityUploadResult> (transfer));
            if (lease->refusal.isNotEmpty())
            {
                CommunityUploadResult result;
                result.error = lease->refusal;
                result.errorKind = CommunityErrorKind::Other;
                return deliver (completion, std::move (result));
            }

            // When the lease was not granted, the wrapper's 401 or offline reply is reported as
            // the upload's reply.
            const auto reply = lease->granted ? sendUpload (transfer, lease->accessToken, payload, fileName,
                                                            title, description, tags, type)
                                              : lease->failure;
            // An upload the service took is reported as such, whatever came after.
            if (transfer.endedEarly() && !isSuccessStatus (reply.statusCode))
                return deliver (completion, endedEarlyResult<CommunityUploadResult> (transfer));
            // sessionActive is read last, so it reflects a drop made during the upload.
            deliver (completion, toUploadResult (reply, sessionActive.load()));
        });
}

void ZarvelCommunityClient::cancelTransfer (TransferId id)
{
    // Only forwards to the transfer queue.
    transfers->cancel (id);
}
} // namespace Service
