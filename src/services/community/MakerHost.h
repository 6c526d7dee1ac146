#pragma once

#include <juce_core/juce_core.h>

namespace Service
{
// The maker's web servers, from the one build setting KXD_MAKER_HOST (a placeholder under .invalid
// unless the build names the real host), so that a build without it reaches nobody's server.
// The manual and the update check live on the host itself, the community service on "community.".
juce::String makerBaseUrl();
juce::String communityBaseUrl();
} // namespace Service
