#pragma once

#include <juce_core/juce_core.h>

namespace Service
{
// The error text of a request refused by checkServiceAddress (never "Network error", so that a
// mistyped address is not taken for a missing connection).
extern const char* const refusedAddressError;

// The one rule for where the plug-in may send requests or send the user: https to any host, plain
// http only to this computer (127.0.0.1, [::1] or localhost). Anything else is refused: other
// schemes, user names in the address ("http://localhost@example.com" goes to example.com), an
// empty or malformed host or port, and characters that are not part of a plain address.
// Returns an empty string when the address may be used, else refusedAddressError.
juce::String checkServiceAddress (const juce::String& url);
} // namespace Service
