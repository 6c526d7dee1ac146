#include "ui/editor/update_check/UpdateReply.h"

#include "services/community/ServiceAddress.h"

namespace kxd::update_check
{
bool isOfferableDownload (const juce::String& url)
{
    return url.isNotEmpty() && Service::checkServiceAddress (url).isEmpty() && !url.containsAnyOf ("\"'`$");
}

UpdateReply readUpdateReply (const juce::String& reply)
{
    UpdateReply read;
    const auto document = juce::JSON::parse (reply);
    if (!document.isObject())
        return read;
    read.latestVersion = document.getProperty ("version", {}).toString();
    if (read.latestVersion.isEmpty())
        return read;

    const auto downloadUrl = document.getProperty ("downloadWindows", {}).toString();
    if (isOfferableDownload (downloadUrl))
        read.downloadUrl = downloadUrl;
    if (const auto* changes = document.getProperty ("changes", {}).getArray())
        for (const auto& change : *changes)
            read.changes.add (change.toString());
    return read;
}
} // namespace kxd::update_check
