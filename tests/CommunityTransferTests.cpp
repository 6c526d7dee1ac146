/*
 * Tests how the community client schedules, cancels and time-limits transfers, run against a fake
 * community service that the fixture seeds and scripts. trickleScript builds a JSON script that
 * makes the fake service answer a download slowly. The CommunityTransfers fixture seeds one
 * signed-in user and builds a client over the JUCE HTTP transport. It can also start such a slow
 * download and wait until the request has reached the service. The tests check four things: a
 * trickling download does not hold up listing or sign-in polling; cancelling running or queued
 * transfers delivers exactly one Cancelled result each; a minimum rate ends slow transfers; and
 * destroying the client mid-transfer delivers nothing.
 */
#include "services/community/JuceHttpTransport.h"
#include "services/community/ZarvelCommunityClient.h"
#include "support/FakeCommunityFixture.h"

#include <gtest/gtest.h>

using Service::CommunityDownloadResult;
using Service::CommunityErrorKind;
using Service::CommunityFetchResult;
using Service::CommunityListResult;
using Service::CommunityUploadResult;
using Service::DeviceAuthPollResult;
using Service::DeviceAuthStartResult;
using Service::ZarvelCommunityClient;
using test_support::Deliveries;
using test_support::TempFolder;

namespace
{
// GET /api/download/<slug> answered with `size` bytes sent `piece` bytes every `everyMs` ms.
juce::String trickleScript (const juce::String& slug, int size, int piece, int everyMs)
{
    // The pacing goes in a nested "trickle" object: "bytes" is the size of each piece and
    // "everyMs" is the pause between pieces.
    auto trickle = std::make_unique<juce::DynamicObject>();
    trickle->setProperty ("bytes", piece);
    trickle->setProperty ("everyMs", everyMs);
    auto script = std::make_unique<juce::DynamicObject>();
    script->setProperty ("method", "GET");
    script->setProperty ("path", "/api/download/" + slug);
    script->setProperty ("bodySize", size);
    script->setProperty ("trickle", juce::var (trickle.release()));
    // The second argument keeps the JSON on one line, which is the form the fake service's script
    // call receives here.
    return juce::JSON::toString (juce::var (script.release()), true);
}

class CommunityTransfers : public test_support::FakeCommunityTest
{
protected:
    void SetUp() override
    {
        FakeCommunityTest::SetUp();
        // Handle ada with refresh token r1 and access token a1 matches the tokens that later tests
        // hand to setSession, so the service accepts them.
        service->seed (R"({"users": [{"handle": "ada", "refreshToken": "r1", "accessToken": "a1"}]})");
        // The client sends real HTTP through JuceHttpTransport, so every call shows up in the fake
        // service's recorded requests.
        client = std::make_unique<ZarvelCommunityClient> (std::make_unique<Service::JuceHttpTransport>());
    }

    // Scans every request the fake service recorded and matches the path exactly. Tests use it to
    // prove that a request was sent, or that it never was.
    bool requested (const juce::String& path)
    {
        for (const auto& request : service->requests())
            if (request["path"].toString() == path)
                return true;
        return false;
    }

    // Starts a download that would trickle for about seven minutes, and waits until it is on the wire.
    ZarvelCommunityClient::TransferId startTricklingDownload (Deliveries<CommunityDownloadResult>& deliveries)
    {
        // Worked timing: 65536 bytes in 16-byte pieces is 4096 pieces, and at one piece per 100 ms
        // that is about 410 seconds.
        service->script (trickleScript ("slow", 65536, 16, 100));
        const auto id = client->downloadPreset ("slow", temp.folder, "tfunc", deliveries.completion());
        // Waits up to 30 s for the request to be recorded, so the calls that follow are made while
        // the download is in flight. EXPECT rather than ASSERT lets the id still be returned for
        // cancelling.
        EXPECT_TRUE (test_support::waitFor ([&] { return requested ("/api/download/slow"); }, 30000));
        return id;
    }

    // Destination folder for downloads. Tests count its children to show that a cancelled download
    // leaves no file behind.
    TempFolder temp { "kxd-transfers" };
    std::unique_ptr<ZarvelCommunityClient> client;
};

TEST_F (CommunityTransfers, ATricklingDownloadHoldsNoListingOrSignInPoll)
{
    // The trickle runs at 16 bytes per 100 ms, which is 160 bytes per second. A floor of zero
    // means the rate check never ends it.
    client->transferLimits.minBytesPerSecond = 0; // this trickle must last while the other calls run
    Deliveries<CommunityDownloadResult> download;
    const auto id = startTricklingDownload (download);

    Deliveries<CommunityListResult> listing;
    Deliveries<DeviceAuthStartResult> start;
    client->listPresets ({}, listing.completion());
    client->startDeviceAuth ("Karvex on test", start.completion());
    // The poll needs the device code from the start result, so it can only be issued after that
    // result arrives.
    ASSERT_TRUE (start.waitForCount (1));
    Deliveries<DeviceAuthPollResult> poll;
    client->pollDeviceAuth (start.results[0].deviceCode, poll.completion());
    ASSERT_TRUE (poll.waitForCount (1));
    ASSERT_TRUE (listing.waitForCount (1));

    EXPECT_EQ (listing.results[0].error, "");
    EXPECT_EQ (poll.results[0].error, "");
    EXPECT_EQ (poll.results[0].status, DeviceAuthPollResult::Status::Pending);
    // The listing and the poll both finished while the download was still open, so they were not
    // queued behind it.
    EXPECT_TRUE (download.results.empty()) << "the download ended before the other calls";

    client->cancelTransfer (id);
    ASSERT_TRUE (download.waitForCount (1));
    EXPECT_EQ (download.results[0].error, "Cancelled");
    EXPECT_EQ (download.results[0].errorKind, CommunityErrorKind::Cancelled);
    // A cancelled download reports an empty File, and the folder check below shows that no partial
    // file was left on disk.
    EXPECT_EQ (download.results[0].file, juce::File());
    EXPECT_EQ (temp.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0);
}

TEST_F (CommunityTransfers, CancelEndsRunningAndQueuedTransfersWithOneCancelledResultEach)
{
    client->transferLimits.minBytesPerSecond = 0;
    // An hour-long session lets the queued upload get past the sign-in guard, so any result it
    // delivers comes from the cancel.
    client->setSession ("a1", "r1", 3600);
    Deliveries<CommunityDownloadResult> download;
    const auto running = startTricklingDownload (download);

    // Queued behind the trickle: cancelled before they start, they send nothing.
    Deliveries<CommunityFetchResult> preview;
    Deliveries<CommunityUploadResult> upload;
    const auto queuedPreview = client->fetchPresetBytes ("other", preview.completion());
    const auto queuedUpload = client->uploadPreset (juce::MemoryBlock ("x", 1), "a.tfunc", "a", "", "",
                                                    "curve", upload.completion());
    // Each call returns its own transfer id, and cancelTransfer needs that id to pick out a
    // transfer.
    EXPECT_NE (queuedPreview, queuedUpload);
    client->cancelTransfer (queuedUpload);
    client->cancelTransfer (queuedPreview);
    client->cancelTransfer (running);
    client->cancelTransfer (running); // twice, or for a transfer already over: no effect
    // 12345 was never issued as an id. Cancelling it must neither throw nor deliver anything.
    client->cancelTransfer (12345);

    ASSERT_TRUE (download.waitForCount (1));
    ASSERT_TRUE (preview.waitForCount (1));
    ASSERT_TRUE (upload.waitForCount (1));
    // Waits 100 ms after all three results have arrived, so any duplicate delivery would show up
    // before the size checks.
    test_support::pumpMessages (100);
    ASSERT_EQ (download.results.size(), 1u);
    ASSERT_EQ (preview.results.size(), 1u);
    ASSERT_EQ (upload.results.size(), 1u);
    EXPECT_EQ (download.results[0].errorKind, CommunityErrorKind::Cancelled);
    EXPECT_EQ (preview.results[0].error, "Cancelled");
    EXPECT_EQ (preview.results[0].errorKind, CommunityErrorKind::Cancelled);
    EXPECT_TRUE (preview.results[0].data.isEmpty());
    EXPECT_EQ (upload.results[0].error, "Cancelled");
    EXPECT_EQ (upload.results[0].errorKind, CommunityErrorKind::Cancelled);
    // The queued preview and upload were cancelled before they started, so the service never saw
    // either request.
    EXPECT_FALSE (requested ("/api/download/other"));
    EXPECT_FALSE (requested ("/api/upload"));

    // The queue goes on after a cancel.
    Deliveries<CommunityFetchResult> next;
    // "missing" is unscripted and expected to answer 404, which shows the queue still runs new
    // work after the cancels.
    client->fetchPresetBytes ("missing", next.completion());
    ASSERT_TRUE (next.waitForCount (1));
    EXPECT_EQ (next.results[0].httpStatus, 404);
}

TEST_F (CommunityTransfers, ATransferBelowTheMinimumRateEndsWithAClearError)
{
    // Each row runs the same paced reply against a different minimum rate, plus the error and kind
    // that should result.
    const struct
    {
        const char* name;
        int minBytesPerSecond;
        const char* error;
        CommunityErrorKind kind;
    } rows[] = {
        // About 10 KB/s against a floor of 1 MB/s after a tenth of a second.
        { "too slow", 1024 * 1024, "Transfer too slow", CommunityErrorKind::Other },
        { "slow but above the floor", 1024, "", CommunityErrorKind::None },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        // Resets the fake service between rows, so scripts and recorded requests from the previous
        // row do not carry over.
        service->reset();
        client->transferLimits.minBytesPerSecond = row.minBytesPerSecond;
        // With a grace of 100 ms the rate is judged after a tenth of a second. At 512 bytes every
        // 50 ms, about 10 KB/s, the 1 MiB floor fails and the 1 KiB floor passes.
        client->transferLimits.graceMs = 100;
        // Scripted twice, one script for each of the two requests that follow. Both the preview
        // fetch and the download ask for /api/download/trickle.
        service->script (trickleScript ("trickle", 8192, 512, 50));
        service->script (trickleScript ("trickle", 8192, 512, 50));

        Deliveries<CommunityFetchResult> preview;
        client->fetchPresetBytes ("trickle", preview.completion());
        ASSERT_TRUE (preview.waitForCount (1));
        EXPECT_EQ (preview.results[0].error, row.error);
        EXPECT_EQ (preview.results[0].errorKind, row.kind);
        // A failed fetch hands back no partial data. A successful one returns all 8192 bytes,
        // which is 16 pieces of 512.
        EXPECT_EQ (preview.results[0].data.getSize(), row.kind == CommunityErrorKind::None ? 8192u : 0u);

        Deliveries<CommunityDownloadResult> download;
        client->downloadPreset ("trickle", temp.folder, "tfunc", download.completion());
        ASSERT_TRUE (download.waitForCount (1));
        EXPECT_EQ (download.results[0].error, row.error);
        // The download is saved as slug plus extension in the folder, and the file exists only
        // when the row expects success.
        EXPECT_EQ (temp.file ("trickle.tfunc").existsAsFile(), row.kind == CommunityErrorKind::None);
    }
}

TEST_F (CommunityTransfers, DestructionDuringATrickleEndsPromptlyAndDeliversNothing)
{
    client->transferLimits.minBytesPerSecond = 0;
    Deliveries<CommunityDownloadResult> download;
    startTricklingDownload (download);
    Deliveries<CommunityFetchResult> queued;
    // Queued behind the trickling download, so it has not been sent when the client is destroyed.
    client->fetchPresetBytes ("queued", queued.completion());

    // Far less than the trickle's seven minutes: the stream was cancelled, not waited out.
    EXPECT_TRUE (test_support::destroyedPromptly (client));
    test_support::pumpMessages (100);
    // Destruction must deliver no result at all, not even a Cancelled one, for both the running
    // and the queued transfer.
    EXPECT_TRUE (download.results.empty());
    EXPECT_TRUE (queued.results.empty());
    EXPECT_FALSE (requested ("/api/download/queued"));
}
} // namespace
