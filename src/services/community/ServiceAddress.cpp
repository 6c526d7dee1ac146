/*
 * Checks a service URL before any request is made, and returns an error text or an empty string.
 * The URL must be printable ASCII with an http or https scheme and a host that is either a plain
 * name or a bracketed IPv6 address. An optional port is allowed. Plain http is accepted only for
 * the three loopback spellings.
 */
#include "services/community/ServiceAddress.h"

namespace Service
{
const char* const refusedAddressError = "Refused address: the service must be reached over https "
                                        "(plain http only on this computer)";

namespace
{
bool isAsciiLetterOrDigit (juce::juce_wchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isNameHost (const juce::String& host)
{
    if (host.isEmpty())
        return false;
    for (auto c : host)
        if (!isAsciiLetterOrDigit (c) && c != '-' && c != '.')
            return false;
    return true;
}

bool isBracketedIpv6Host (const juce::String& host)
{
    if (host.length() < 3 || !host.startsWithChar ('[') || !host.endsWithChar (']'))
        return false;
    // Only the characters are checked, not the IPv6 structure.
    return host.substring (1, host.length() - 1).containsOnly ("0123456789abcdefABCDEF:.");
}

bool isPortSuffix (const juce::String& suffix)
{
    if (suffix.isEmpty())
        return true;
    const auto digits = suffix.substring (1);
    // The limit of five digits keeps getIntValue within range. "99999" then fails the range check,
    // and so does "0".
    if (!suffix.startsWithChar (':') || digits.isEmpty() || digits.length() > 5
        || !digits.containsOnly ("0123456789"))
        return false;
    const auto port = digits.getIntValue();
    return port >= 1 && port <= 65535;
}
} // namespace

juce::String checkServiceAddress (const juce::String& url)
{
    // Printable ASCII only: blanks, control characters, backslashes and non-ASCII text are read
    // differently by different URL parsers, which is how a host check gets fooled.
    for (auto c : url)
        if (c <= 0x20 || c >= 0x7f || c == '\\')
            return refusedAddressError;

    const auto schemeEnd = url.indexOf ("://");
    // This refuses both a missing "://" and one at the very start, which leaves an empty scheme.
    if (schemeEnd <= 0)
        return refusedAddressError;
    const auto scheme = url.substring (0, schemeEnd).toLowerCase();
    if (scheme != "http" && scheme != "https")
        return refusedAddressError;

    const auto rest = url.substring (schemeEnd + 3);
    // The authority ends at the first "/", "?" or "#". An "@" is not allowed in a name host, so
    // "user@host" is refused.
    const auto authorityEnd = rest.indexOfAnyOf ("/?#");
    const auto authority = authorityEnd < 0 ? rest : rest.substring (0, authorityEnd);

    juce::String host, portSuffix;
    if (authority.startsWithChar ('['))
    {
        const auto close = authority.indexOfChar (']');
        host = authority.substring (0, close + 1);
        portSuffix = authority.substring (close + 1);
        // When there is no "]", close is -1 and the host is empty, but this check refuses it
        // anyway.
        if (close < 0 || !isBracketedIpv6Host (host))
            return refusedAddressError;
    }
    else
    {
        const auto colon = authority.indexOfChar (':');
        host = colon < 0 ? authority : authority.substring (0, colon);
        // The suffix keeps its colon. isPortSuffix expects the colon.
        portSuffix = colon < 0 ? juce::String() : authority.substring (colon);
        if (!isNameHost (host))
            return refusedAddressError;
    }
    if (!isPortSuffix (portSuffix))
        return refusedAddressError;

    const auto lowerHost = host.toLowerCase();
    const bool isLoopback = lowerHost == "localhost" || lowerHost == "127.0.0.1" || lowerHost == "[::1]";
    if (scheme == "http" && !isLoopback)
        return refusedAddressError;
    return {};
}
} // namespace Service
