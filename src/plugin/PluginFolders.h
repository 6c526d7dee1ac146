#pragma once

#include <juce_core/juce_core.h>

namespace plugin_core
{
// The maker's folders under the per-user and the all-users application-data folders.
juce::File perUserMakerFolder();
juce::File allUsersMakerFolder();
} // namespace plugin_core
