/*
 * Builds the factory and per-user folders of the two preset libraries as named children of the
 * all-users and per-user maker folders. Nothing is created on disk here.
 */
#include "services/presets/PresetLibraryFolders.h"

#include "services/AppFolders.h"

namespace Service::PresetLibraryFolders
{
namespace
{
constexpr const char* transferFunctionFolderName = "Transfer Functions";
constexpr const char* fullPatchFolderName = "Karvex Distortion";
} // namespace

juce::File transferFunctionFactory()
{
    return AppFolders::allUsersMakerFolder().getChildFile (transferFunctionFolderName);
}
juce::File transferFunctionUser()
{
    return AppFolders::perUserMakerFolder().getChildFile (transferFunctionFolderName);
}
juce::File fullPatchFactory()
{
    return AppFolders::allUsersMakerFolder().getChildFile (fullPatchFolderName);
}
juce::File fullPatchUser()
{
    return AppFolders::perUserMakerFolder().getChildFile (fullPatchFolderName);
}
} // namespace Service::PresetLibraryFolders
