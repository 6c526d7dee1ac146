#include "formats/DecimalNumber.h"

namespace plugin_preset
{
namespace
{
// Nine digits still fit an int, with room for the digits the reader adds for a long mantissa.
constexpr int maxExponentDigits = 9;
const char* const largestExponent = "999999999";

bool isDigit (juce::juce_wchar c)
{
    return c >= '0' && c <= '9';
}
} // namespace

juce::String withBoundedExponent (const juce::String& text)
{
    // The same steps the framework's reader takes, by character index.
    const int length = text.length();
    int i = 0;
    while (i < length && juce::CharacterFunctions::isWhitespace (text[i]))
        ++i;
    if (i < length && (text[i] == '-' || text[i] == '+'))
        ++i;
    bool mantissaDigits = false, point = false;
    for (; i < length; ++i)
    {
        if (isDigit (text[i]))
            mantissaDigits = true;
        else if (text[i] == '.' && !point)
            point = true;
        else
            break;
    }
    if (!mantissaDigits || i >= length || (text[i] != 'e' && text[i] != 'E'))
        return text;

    ++i;
    if (i < length && (text[i] == '-' || text[i] == '+'))
        ++i;
    while (i < length && text[i] == '0')
        ++i; // leading zeros add nothing to the sum
    const int firstDigit = i;
    while (i < length && isDigit (text[i]))
        ++i;
    if (i - firstDigit <= maxExponentDigits)
        return text;
    return text.substring (0, firstDigit) + largestExponent + text.substring (i);
}

double readDecimalNumber (const juce::String& text)
{
    return withBoundedExponent (text).getDoubleValue();
}
} // namespace plugin_preset
