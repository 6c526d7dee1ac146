#pragma once

#include <cstdint>

namespace Service
{
// What kind of failure a community call ran into.
enum class CommunityErrorKind : std::uint8_t
{
    None = 0,     // success
    Network = 1,  // the transport reported an error; the text is the transport's
    Client = 2,   // a reply with status 400 to 499
    Server = 3,   // a reply with status 500 or more
    Other = 4,    // a non-2xx reply below 400, a malformed reply, or a failure on this side
    Cancelled = 5 // a transfer ended by its caller
};
} // namespace Service
