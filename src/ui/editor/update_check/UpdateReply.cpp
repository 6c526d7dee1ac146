/*
 * Reads the update service's reply text into an UpdateReply. Only values that pass these checks
 * are kept: a short enough version, a download address that passes the address rule and has no
 * shell characters, and at most maxChangeLines change lines.
 */
#include "ui/editor/update_check/UpdateReply.h"

#include "services/community/CommunityReplies.h"
#include "services/community/ServiceAddress.h"

#include <algorithm>

namespace kxd::update_check
{
namespace
{
juce::String cutToLength (const juce::String& change)
{
    if (change.length() <= maxChangeLength)
        return change;
    // Keeps 499 characters and adds one ellipsis character, so a cut line is exactly 500 long.
    return change.substring (0, maxChangeLength - 1) + juce::String::charToString (0x2026);
}
} // namespace

bool isOfferableDownload (const juce::String& url)
{
    return url.isNotEmpty() && Service::checkServiceAddress (url).isEmpty() && !url.containsAnyOf ("\"'`$");
}

UpdateReply readUpdateReply (const juce::String& reply)
{
    UpdateReply read;
    // The framework's reader recurses once per nesting level and overflows on long numbers: a reply
    // of brackets would exhaust the message thread's stack.
    const auto document = Service::parseJsonSafely (reply);
    if (!document.isObject())
        return read;
    const auto version = document.getProperty ("version", {}).toString();
    // Without a usable version the reply counts as unread, so the download and changes are left
    // empty as well.
    if (version.isEmpty() || version.length() > maxVersionLength)
        return read;
    read.latestVersion = version;

    const auto downloadUrl = document.getProperty ("downloadWindows", {}).toString();
    if (isOfferableDownload (downloadUrl))
        read.downloadUrl = downloadUrl;
    if (const auto* changes = document.getProperty ("changes", {}).getArray())
    {
        const auto kept = std::min (changes->size(), maxChangeLines);
        for (int i = 0; i < kept; ++i)
            read.changes.add (cutToLength (changes->getReference (i).toString()));
        // E.g. 73 listed changes keep 50 and count 23 as unlisted.
        read.unlistedChanges = changes->size() - kept;
    }
    return read;
}
} // namespace kxd::update_check
