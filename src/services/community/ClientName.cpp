/*
 * Builds the device name from the product and computer names, capped at a fixed length.
 */
#include "services/community/ClientName.h"

namespace Service
{
juce::String composeClientName (const juce::String& productName, const juce::String& computerName)
{
    constexpr int maxLength = 120;
    auto name = productName;
    if (computerName.isNotEmpty())
        name << " " << juce::String::charToString (static_cast<juce::juce_wchar> (0x00b7)) << " "
             << computerName;
    // For example, a 130-character result keeps its first 120 characters.
    return name.length() > maxLength ? name.substring (0, maxLength) : name;
}
} // namespace Service
