// The update service's reply: every byte comes from the network, and its download address may be
// handed to the desktop's opener.
#include "FuzzCheck.h"
#include "services/community/Utf8Text.h"
#include "ui/editor/update_check/UpdateReply.h"
#include "ui/editor/update_check/VersionCompare.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto reply = kxd::update_check::readUpdateReply (Service::decodeUtf8Lossy (data, size));

    // Nothing is offered from a reply without a version.
    KXD_FUZZ_CHECK (reply.latestVersion.isNotEmpty()
                    || (reply.downloadUrl.isEmpty() && reply.changes.isEmpty()));
    KXD_FUZZ_CHECK (reply.downloadUrl.isEmpty()
                    || kxd::update_check::isOfferableDownload (reply.downloadUrl));
    KXD_FUZZ_CHECK (!reply.downloadUrl.containsAnyOf ("\"'`$"));
    // However long the reply, what the dialog is given is bounded.
    KXD_FUZZ_CHECK (reply.latestVersion.length() <= kxd::update_check::maxVersionLength);
    KXD_FUZZ_CHECK (reply.changes.size() <= kxd::update_check::maxChangeLines);
    KXD_FUZZ_CHECK (reply.unlistedChanges >= 0);
    for (const auto& change : reply.changes)
        KXD_FUZZ_CHECK (change.length() <= kxd::update_check::maxChangeLength);

    // Whatever the version says, comparing it is an order: never newer both ways.
    const juce::String running ("1.2.4");
    KXD_FUZZ_CHECK (!(kxd::update_check::isNewerVersion (reply.latestVersion, running)
                      && kxd::update_check::isNewerVersion (running, reply.latestVersion)));
    return 0;
}
