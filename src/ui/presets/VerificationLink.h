#pragma once

#include <juce_core/juce_core.h>

namespace Gui
{
// The page the user opens to approve a device sign-in: the verification address the service sent,
// "?code=" and the user code escaped as a parameter value (only letters, digits and "-", ".", "_"
// and "~" pass as they are). Empty when the address breaks the rule for where the user may be sent
// (Service::checkServiceAddress), since it came from outside and goes to the user's browser.
juce::String makeVerificationLink (const juce::String& verificationUrl, const juce::String& userCode);
} // namespace Gui
