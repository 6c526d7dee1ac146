// The community client's readers of the service's JSON replies (catalogue pages, device sign-in
// start and poll, profile) and of its time stamps: every byte of a reply comes from the network.
#include "FuzzCheck.h"
#include "services/community/CommunityReplies.h"
#include "services/community/ServiceAddress.h"
#include "services/community/Utf8Text.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    Service::HttpResponse reply;
    reply.statusCode = 200;
    reply.body = Service::decodeUtf8Lossy (data, size);

    const auto page = Service::parseCataloguePage (reply, 1000).result;
    KXD_FUZZ_CHECK (page.error.isEmpty() || page.presets.empty());
    KXD_FUZZ_CHECK (page.error.isEmpty() || page.error == "Malformed response");
    KXD_FUZZ_CHECK ((int) page.presets.size() <= (int) size);
    for (const auto& preset : page.presets)
    {
        KXD_FUZZ_CHECK (preset.title.length() <= Service::maxTitleLength);
        KXD_FUZZ_CHECK (preset.author.length() <= Service::maxAuthorLength);
        KXD_FUZZ_CHECK (preset.tags.size() <= Service::maxTagsPerPreset);
        for (const auto& tag : preset.tags)
            KXD_FUZZ_CHECK (tag.length() <= Service::maxTagLength);
    }

    const auto start = Service::parseDeviceStartReply (reply);
    KXD_FUZZ_CHECK (start.intervalSeconds >= Service::DeviceAuthStartResult::minIntervalSeconds
                    && start.intervalSeconds <= Service::DeviceAuthStartResult::maxIntervalSeconds);
    // Either a page the address rule allows, or the refusal with no code handed on.
    KXD_FUZZ_CHECK (start.error.isEmpty() || start.error == Service::invalidVerificationAddressError);
    KXD_FUZZ_CHECK (start.error.isNotEmpty()
                    || Service::checkServiceAddress (start.verificationUrl).isEmpty());
    KXD_FUZZ_CHECK (start.error.isEmpty()
                    || (start.deviceCode + start.userCode + start.verificationUrl).isEmpty());

    const auto poll = Service::parseDevicePollReply (reply);
    KXD_FUZZ_CHECK (poll.status == Service::DeviceAuthPollResult::Status::Approved
                    || poll.accessToken.isEmpty());

    const auto profile = Service::parseProfileReply (reply, true);
    KXD_FUZZ_CHECK (profile.error.isEmpty());

    // The same bytes as an error reply, and as a time stamp.
    reply.statusCode = 500;
    KXD_FUZZ_CHECK (Service::parseCataloguePage (reply, 1000).result.error.isNotEmpty());
    Service::parseIsoTimestamp (reply.body.substring (0, 64));
    return 0;
}
