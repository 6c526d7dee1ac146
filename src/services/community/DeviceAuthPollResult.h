#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace Service
{
// The outcome of one poll of a device-code sign-in.
struct DeviceAuthPollResult
{
    enum class Status : std::uint8_t
    {
        Pending = 0,
        Approved = 1,
        Expired = 2,
        Denied = 3,
        Error = 4 // no usable reply, or a status text the client does not know
    };

    Status status = Status::Error;
    juce::String accessToken;  // on approval
    juce::String refreshToken; // on approval
    int accessExpiresIn = 0;   // seconds, on approval
    int httpStatus = 0;
    juce::String error;
};
} // namespace Service
