#pragma once

#include "services/AppFolders.h"
#include "services/presets/PresetManager.h"
#include "support/TempFolder.h"

#include <memory>

namespace test_support
{
// Both preset libraries of a user in a temporary folder: factory folders under the all-users root,
// user folders under the per-user root (which also holds the factory-overrides file), and managers
// that scan them. The managers' save and load callbacks do nothing.
struct PresetLibraryFixture
{
    TempFolder temp { "kxd-library" };
    Service::AppFolders::ScopedRoots roots { { temp.file ("home"), temp.file ("common") } };
    juce::File transferFunctionFactory = temp.file ("common/Zarvel Instruments/Transfer Functions");
    juce::File transferFunctionUser = temp.file ("home/Zarvel Instruments/Transfer Functions");
    juce::File fullPatchFactory = temp.file ("common/Zarvel Instruments/Karvex Distortion");
    juce::File fullPatchUser = temp.file ("home/Zarvel Instruments/Karvex Distortion");

    std::unique_ptr<Service::PresetManager> transferFunctions =
        makeManager ("tfunc", transferFunctionFactory, transferFunctionUser);
    std::unique_ptr<Service::PresetManager> fullPatches =
        makeManager ("kxdpreset", fullPatchFactory, fullPatchUser);

    static std::unique_ptr<Service::PresetManager>
    makeManager (const juce::String& extension, const juce::File& factory, const juce::File& user)
    {
        return std::make_unique<Service::PresetManager> (
            [] (juce::MemoryBlock&, const juce::File&) {}, [] (const void*, int, const juce::File&) {},
            [] { return juce::String(); }, [] (const juce::String&) {}, extension, factory, user);
    }

    juce::File put (const juce::File& folder, const juce::String& relativePath,
                    const juce::MemoryBlock& bytes) const
    {
        auto file = folder.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::FileOutputStream out (file); // also for no bytes: the framework's replace would delete
        if (bytes.getSize() > 0)
            out.write (bytes.getData(), bytes.getSize());
        return file;
    }
};
} // namespace test_support
