/*
 * Reads numbers from a service reply at double width, then clamps them before they become int or
 * int64, so that an out-of-range value never reaches an undefined conversion.
 */
#include "services/community/ReplyNumbers.h"

#include "formats/DecimalNumber.h"

#include <cmath>
#include <limits>

namespace Service
{
namespace
{
double numberIn (const juce::var& value)
{
    if (value.isString())
        return plugin_preset::readDecimalNumber (value.toString());
    return static_cast<double> (value);
}

template <typename Int>
Int limitedTo (double value)
{
    if (std::isnan (value))
        return 0;
    // 2^(bits - 1), exact as a double; the largest Int is not (at 64 bits it rounds up to this).
    constexpr auto end = -static_cast<double> (std::numeric_limits<Int>::min());
    // For int, end is 2147483648.0. 3e9 gives INT_MAX. -2147483648.0 is not below -end, so it
    // converts exactly to INT_MIN. 2147483647.9 truncates to INT_MAX.
    if (value >= end)
        return std::numeric_limits<Int>::max();
    if (value < -end)
        return std::numeric_limits<Int>::min();
    return static_cast<Int> (value);
}
} // namespace

double numberOf (const juce::var& object, const char* key)
{
    return numberIn (object.getProperty (key, {}));
}

int intOf (const juce::var& object, const char* key)
{
    return limitedTo<int> (numberOf (object, key));
}

juce::int64 int64Of (const juce::var& object, const char* key)
{
    const auto value = object.getProperty (key, {});
    // Integers are returned directly, because a trip through double would round values past 2^53.
    if (value.isInt() || value.isInt64())
        return static_cast<juce::int64> (value);
    return limitedTo<juce::int64> (numberIn (value));
}
} // namespace Service
