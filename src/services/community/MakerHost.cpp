/*
 * Builds the two HTTPS base URLs from the KXD_MAKER_HOST build setting.
 */
#include "services/community/MakerHost.h"

namespace Service
{
juce::String makerBaseUrl()
{
    return juce::String ("https://") + KXD_MAKER_HOST;
}

juce::String communityBaseUrl()
{
    return juce::String ("https://community.") + KXD_MAKER_HOST;
}
} // namespace Service
