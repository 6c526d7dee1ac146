#pragma once

#include <juce_core/juce_core.h>

namespace Service
{
// The reply to the start of a device-code sign-in.
struct DeviceAuthStartResult
{
    // The polling interval the service may ask for: no faster than every 2 seconds, and a poll at
    // least once a minute (a period in milliseconds that a timer can always hold).
    static constexpr int minIntervalSeconds = 2;
    static constexpr int maxIntervalSeconds = 60;

    juce::String deviceCode;      // what the client polls with
    juce::String userCode;        // what the user confirms on the verification page
    juce::String verificationUrl; // the verification page
    int expiresIn = 0;            // lifetime of the codes in seconds, as sent
    int intervalSeconds = 5;      // polling interval, 2 to 60 once a reply object was read
    int httpStatus = 0;
    juce::String error; // empty on success
};
} // namespace Service
