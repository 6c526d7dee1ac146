#include "services/community/ZarvelCommunityClient.h"

#include "services/AtomicFileWriter.h"
#include "services/community/CommunityReplies.h"
#include "services/community/PresetUpload.h"

#include <juce_events/juce_events.h>

#include <deque>
#include <mutex>

namespace Service
{
class ZarvelCommunityClient::Worker final : public juce::Thread
{
public:
    Worker()
        : juce::Thread ("ZarvelCommunityClient")
    {
    }

    void enqueue (std::function<void()> job)
    {
        {
            const std::lock_guard<std::mutex> guard (queueLock);
            queue.push_back (std::move (job));
        }
        notify();
    }

    void run() override
    {
        while (!threadShouldExit())
        {
            std::function<void()> job;
            {
                const std::lock_guard<std::mutex> guard (queueLock);
                if (!queue.empty())
                {
                    job = std::move (queue.front());
                    queue.pop_front();
                }
            }
            if (job)
                job();
            else
                wait (1000);
        }
    }

private:
    std::mutex queueLock;
    std::deque<std::function<void()>> queue; // oldest first
};

namespace
{
constexpr int jsonCallTimeoutMs = 10000;
constexpr double freshnessMarginMs = 60000.0;
constexpr int maxTotalBackOffMs = 60000;

juce::String toJson (std::initializer_list<std::pair<const char*, juce::String>> properties)
{
    auto object = std::make_unique<juce::DynamicObject>();
    for (const auto& [name, value] : properties)
        object->setProperty (name, value);
    return juce::JSON::toString (juce::var (object.release()), true);
}

HttpRequest jsonPost (const juce::String& url, const juce::String& body)
{
    HttpRequest request;
    request.url = url;
    request.method = HttpRequest::Method::Post;
    request.body = body;
    request.timeoutMs = jsonCallTimeoutMs;
    return request;
}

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

ZarvelCommunityClient::ZarvelCommunityClient (std::unique_ptr<HttpTransport> transportToUse,
                                              const dsp_core::MillisecondClock& clockToUse)
    : transport (std::move (transportToUse))
    , worker (std::make_unique<Worker>())
    , clock (clockToUse)
{
    if (const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("ZARVEL_BASE_URL", {});
        fromEnvironment.isNotEmpty())
        baseUrl = fromEnvironment;
    sleepFor = [this] (int milliseconds) { return interruptibleSleep (milliseconds); };
    worker->startThread();
}

ZarvelCommunityClient::~ZarvelCommunityClient()
{
    alive->store (false);
    // Never stopThread with a time-out: JUCE 7 kills a thread that outlasts it, perhaps inside
    // curl. The exchange in progress is cancelled instead, and the job runs to its end quickly
    // (every later send fails at once), checking isStopping between its steps.
    worker->signalThreadShouldExit();
    transport->cancel();
    transferCanceller.cancel();
    worker->notify();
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
    if (completion)
        post ([completion, result = std::move (result)]() mutable { completion (std::move (result)); });
}

//==============================================================================
void ZarvelCommunityClient::setSession (juce::String newAccessToken, juce::String newRefreshToken,
                                        int expiresInSeconds)
{
    ++sessionGeneration;
    sessionActive = newAccessToken.isNotEmpty() || newRefreshToken.isNotEmpty();
    enqueue (
        [this, newAccessToken, newRefreshToken, expiresInSeconds]
        {
            accessToken = newAccessToken;
            refreshToken = newRefreshToken;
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

void ZarvelCommunityClient::dropSession (juce::String refusedRefreshToken)
{
    accessToken.clear();
    refreshToken.clear();
    accessExpiryMs = 0.0;
    sessionActive = false;
    if (onSessionExpired)
        post ([callback = onSessionExpired, refusedRefreshToken] { callback (refusedRefreshToken); });
}

std::optional<HttpResponse> ZarvelCommunityClient::sendWithRateLimitRetry (const HttpRequest& request)
{
    int waitedMs = 0;
    for (size_t attempt = 0;; ++attempt)
    {
        auto reply = transport->send (request);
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
    if (!reply.has_value())
        return RefreshAttempt::Failed;

    // No reply at all says nothing about the sign-in: keep it, so that a moment without network
    // does not make the owner delete the stored refresh token.
    if (reply->error.isNotEmpty() || reply->statusCode == 0)
    {
        offlineReply = *reply;
        return RefreshAttempt::Offline;
    }
    if (reply->statusCode == 429)
        return RefreshAttempt::Failed;

    const auto json = isSuccessStatus (reply->statusCode) ? parseJsonSafely (reply->body) : juce::var();
    const auto newAccessToken = json.getProperty ("accessToken", {}).toString();
    const auto newRefreshToken = json.getProperty ("refreshToken", {}).toString();
    if (newAccessToken.isEmpty() || newRefreshToken.isEmpty())
        return RefreshAttempt::TurnedDown;

    // The user signed out (or in again) while the refresh was on its way: its successor must not
    // sign anyone in. The owner's check closes the gap between this test and the hand-over.
    if (sessionGeneration.load() != generation)
        return RefreshAttempt::Dropped;
    if (onRefreshTokenRotated && !onRefreshTokenRotated (token, newRefreshToken))
        return sessionGeneration.load() != generation ? RefreshAttempt::Dropped
                                                      : RefreshAttempt::RotationRefused;

    accessToken = newAccessToken;
    refreshToken = newRefreshToken;
    const auto expiresIn = static_cast<int> (json.getProperty ("accessExpiresIn", {}));
    accessExpiryMs = clock.nowMs() + std::max (expiresIn, 0) * 1000.0;
    sessionActive = true;
    return RefreshAttempt::Refreshed;
}

ZarvelCommunityClient::RefreshOutcome
ZarvelCommunityClient::refreshAccessTokenSync (HttpResponse& offlineReply)
{
    if (refreshToken.isEmpty())
        return RefreshOutcome::Failed;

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
            if (sessionGeneration.load() == generation)
                dropSession (token.isNotEmpty() ? token : refreshToken);
            return RefreshOutcome::Failed;
        case RefreshAttempt::Dropped:
        case RefreshAttempt::Failed:
            break;
    }
    return RefreshOutcome::Failed;
}

HttpResponse ZarvelCommunityClient::performAuthedWithRetry (
    const std::function<HttpResponse (const juce::String&)>& request)
{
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

    const bool isFresh = accessExpiryMs != 0.0 && clock.nowMs() + freshnessMarginMs < accessExpiryMs;
    std::optional<HttpResponse> failure;
    if (!isFresh && refreshToken.isNotEmpty())
        refreshOrFail (failure);
    if (failure.has_value())
        return *failure;

    auto reply = request (accessToken);
    if (reply.statusCode != 401)
        return reply;

    refreshOrFail (failure);
    if (failure.has_value())
        return *failure;

    reply = request (accessToken);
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
            deliver (completion, parseProfileReply (reply, sessionActive.load()));
        });
}

CommunityListResult ZarvelCommunityClient::fetchPresetPage (const ListQuery& query)
{
    HttpRequest request;
    request.url = baseUrl + listPath (query);
    request.timeoutMs = jsonCallTimeoutMs;
    return parseCataloguePage (transport->send (request));
}

void ZarvelCommunityClient::listPresets (ListQuery query,
                                         std::function<void (CommunityListResult)> completion)
{
    enqueue ([this, query = std::move (query), completion = std::move (completion)]
             { deliver (completion, fetchPresetPage (query)); });
}

void ZarvelCommunityClient::paginatedListPresets (ListQuery query,
                                                  std::function<void (CommunityListResult)> completion)
{
    enqueue (
        [this, query = std::move (query), completion = std::move (completion)]
        {
            auto pageQuery = query;
            CommunityListResult gathered;
            for (int page = 0; page < maxPagesPerListing && !isStopping(); ++page)
            {
                auto result = fetchPresetPage (pageQuery);
                if (result.error.isNotEmpty())
                {
                    // The pages before a failing one are dropped: a partial catalogue would look whole.
                    result.presets.clear();
                    result.limit = -1;
                    deliver (completion, std::move (result));
                    return;
                }

                gathered.httpStatus = result.httpStatus;
                const auto count = static_cast<int> (result.presets.size());
                const auto pageSize = result.limit > 0 ? result.limit : pageQuery.limit;
                gathered.presets.insert (gathered.presets.end(),
                                         std::make_move_iterator (result.presets.begin()),
                                         std::make_move_iterator (result.presets.end()));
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
            const auto body =
                installationId.isEmpty()
                    ? toJson ({ { "clientName", clientName } })
                    : toJson ({ { "clientName", clientName }, { "installationId", installationId } });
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
void ZarvelCommunityClient::downloadPreset (juce::String slug, juce::File targetFolder,
                                            juce::String extension,
                                            std::function<void (CommunityDownloadResult)> completion)
{
    enqueue (
        [this, slug = std::move (slug), targetFolder = std::move (targetFolder),
         extension = std::move (extension), completion = std::move (completion)]
        {
            CommunityDownloadResult result;
            if (!targetFolder.isDirectory())
            {
                if (const auto made = targetFolder.createDirectory(); made.failed())
                {
                    result.error = "Could not create target directory: " + made.getErrorMessage();
                    result.errorKind = CommunityErrorKind::Other;
                    deliver (completion, std::move (result));
                    return;
                }
            }

            auto download =
                downloadPresetFile (baseUrl, slug, extension, transferCanceller, maxDownloadBytes);
            result.httpStatus = download.httpStatus;
            if (download.error.isNotEmpty())
            {
                result.error = download.error;
                result.errorKind = download.errorKind;
                deliver (completion, std::move (result));
                return;
            }

            // The name is a plain one already; this guards the folder's bounds all the same.
            const auto target = targetFolder.getChildFile (download.fileName);
            if (target.getParentDirectory() != targetFolder
                || !AtomicFileWriter::write (target, download.data.getData(), download.data.getSize()))
            {
                result.error = "Could not write file to disk";
                result.errorKind = CommunityErrorKind::Other;
            }
            else
                result.file = target;
            deliver (completion, std::move (result));
        });
}

void ZarvelCommunityClient::fetchPresetBytes (juce::String slug,
                                              std::function<void (CommunityFetchResult)> completion)
{
    enqueue (
        [this, slug = std::move (slug), completion = std::move (completion)]
        {
            auto download = downloadPresetFile (baseUrl, slug, {}, transferCanceller, maxDownloadBytes);
            CommunityFetchResult result;
            result.data = std::move (download.data);
            result.httpStatus = download.httpStatus;
            result.error = download.error;
            result.errorKind = download.errorKind;
            deliver (completion, std::move (result));
        });
}

void ZarvelCommunityClient::uploadPreset (juce::MemoryBlock payload, juce::String fileName,
                                          juce::String title, juce::String description, juce::String tags,
                                          juce::String type,
                                          std::function<void (CommunityUploadResult)> completion)
{
    enqueue (
        [this, payload = std::move (payload), fileName = std::move (fileName), title = std::move (title),
         description = std::move (description), tags = std::move (tags), type = std::move (type),
         completion = std::move (completion)]
        {
            CommunityUploadResult result;
            if (accessToken.isEmpty() && refreshToken.isEmpty())
            {
                result.error = "Not signed in";
                result.errorKind = CommunityErrorKind::Other;
                deliver (completion, std::move (result));
                return;
            }
            if (payload.isEmpty())
            {
                result.error = "Empty payload";
                result.errorKind = CommunityErrorKind::Other;
                deliver (completion, std::move (result));
                return;
            }
            const auto reply = performAuthedWithRetry (
                [&] (const juce::String& token)
                {
                    return buildUploadRequest (baseUrl, payload, fileName, title, description, tags, type,
                                               token, transferCanceller);
                });
            deliver (completion, toUploadResult (reply, sessionActive.load()));
        });
}
} // namespace Service
