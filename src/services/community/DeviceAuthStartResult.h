#pragma once

#include <juce_core/juce_core.h>

namespace Service
{
// The reply to the start of a device-code sign-in.
struct DeviceAuthStartResult
{
    juce::String deviceCode;      // what the client polls with
    juce::String userCode;        // what the user confirms on the verification page
    juce::String verificationUrl; // the verification page
    int expiresIn = 0;            // lifetime of the codes in seconds, as sent
    int intervalSeconds = 5;      // polling interval, at least 2 once a reply object was read
    int httpStatus = 0;
    juce::String error; // empty on success
};
} // namespace Service
