/*
 * Builds the maker's folder paths by appending one fixed folder name to the per-user and all-users
 * application-data locations; getChildFile creates nothing on disk.
 */
#include "plugin/PluginFolders.h"

namespace plugin_core
{
namespace
{
constexpr const char* makerFolderName = "Zarvel Instruments";
}

juce::File perUserMakerFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile (makerFolderName);
}

juce::File allUsersMakerFolder()
{
    return juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory)
        .getChildFile (makerFolderName);
}
} // namespace plugin_core
