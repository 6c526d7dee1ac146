/*
 * Compares dotted version texts part by part as signed 64-bit numbers. readVersionPart reads one
 * part, and isNewerVersion walks both lists to the longer length, counting a missing part as 0.
 */
#include "ui/editor/update_check/VersionCompare.h"

#include <algorithm>
#include <limits>

namespace kxd::update_check
{
std::int64_t readVersionPart (const juce::String& part)
{
    auto text = part.getCharPointer();
    while (!text.isEmpty() && juce::CharacterFunctions::isWhitespace (*text))
        ++text;

    bool negative = false;
    // Only one sign is read, so "--1" stops at the second '-' and gives 0.
    if (*text == '-' || *text == '+')
        negative = (text.getAndAdvance() == '-');

    constexpr auto largest = std::numeric_limits<std::int64_t>::max();
    std::int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
    {
        const auto digit = static_cast<std::int64_t> (*text - '0');
        // Checked before multiplying: once value exceeds (max - digit) / 10 the next step would
        // overflow, so the value pins at the max and stays there for later digits.
        value = value > (largest - digit) / 10 ? largest : value * 10 + digit;
    }
    return negative ? -value : value;
}

bool isNewerVersion (const juce::String& candidate, const juce::String& current)
{
    // Keeping empty tokens makes "1..2" three parts, as splitting at every dot does.
    const auto candidateParts = juce::StringArray::fromTokens (candidate, ".", {});
    const auto currentParts = juce::StringArray::fromTokens (current, ".", {});
    const auto count = std::max (candidateParts.size(), currentParts.size());
    for (int i = 0; i < count; ++i)
    {
        const auto a = i < candidateParts.size() ? readVersionPart (candidateParts[i]) : 0;
        const auto b = i < currentParts.size() ? readVersionPart (currentParts[i]) : 0;
        // The first differing part decides, so 2.0 beats 1.99; equal versions give false.
        if (b < a)
            return true;
        if (a < b)
            return false;
    }
    return false;
}
} // namespace kxd::update_check
