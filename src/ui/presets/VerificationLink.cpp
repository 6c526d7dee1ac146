/*
 * Builds the device sign-in link, and refuses any address for which the service-address check
 * reports a problem.
 */
#include "ui/presets/VerificationLink.h"

#include "services/community/ServiceAddress.h"

namespace Gui
{
juce::String makeVerificationLink (const juce::String& verificationUrl, const juce::String& userCode)
{
    if (Service::checkServiceAddress (verificationUrl).isNotEmpty())
        return {};
    return verificationUrl + "?code=" + juce::URL::addEscapeChars (userCode, true, false);
}
} // namespace Gui
