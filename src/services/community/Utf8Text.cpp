#include "services/community/Utf8Text.h"

#include <string>

namespace Service
{
namespace
{
// Length of the valid UTF-8 sequence at `p` (at most `available` bytes), 0 when it is not one.
size_t validSequenceLength (const unsigned char* p, size_t available)
{
    const auto lead = p[0];
    if (lead < 0x80)
        return 1;

    size_t length = 0;
    unsigned char low = 0x80, high = 0xbf; // allowed range of the second byte
    if (lead >= 0xc2 && lead <= 0xdf)
        length = 2;
    else if (lead >= 0xe0 && lead <= 0xef)
    {
        length = 3;
        if (lead == 0xe0)
            low = 0xa0; // no overlong forms
        if (lead == 0xed)
            high = 0x9f; // no surrogates
    }
    else if (lead >= 0xf0 && lead <= 0xf4)
    {
        length = 4;
        if (lead == 0xf0)
            low = 0x90;
        if (lead == 0xf4)
            high = 0x8f; // nothing above U+10FFFF
    }
    else
        return 0;

    if (available < length || p[1] < low || p[1] > high)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if ((p[i] & 0xc0) != 0x80)
            return 0;
    return length;
}
} // namespace

juce::String decodeUtf8Lossy (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0)
        return {};

    const auto* bytes = static_cast<const unsigned char*> (data);
    std::string clean;
    clean.reserve (numBytes);
    for (size_t i = 0; i < numBytes;)
    {
        if (const auto length = validSequenceLength (bytes + i, numBytes - i); length > 0)
        {
            clean.append (reinterpret_cast<const char*> (bytes + i), length);
            i += length;
        }
        else
        {
            clean.append ("\xef\xbf\xbd");
            ++i;
        }
    }
    return juce::String::fromUTF8 (clean.data(), static_cast<int> (clean.size()));
}
} // namespace Service
