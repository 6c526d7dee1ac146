/*
 * Gives each benchmark a throwaway library under the temp directory: "roots" is built from the
 * root's "home" and "common" children, the factory and user folders of both preset kinds sit
 * beneath them, and one preset manager is made per kind. Members initialise in declaration order,
 * so root exists before roots and the folders before the managers, and the destructor deletes the
 * whole tree.
 */
#pragma once

#include "services/AppFolders.h"
#include "services/presets/PresetManager.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace bench_support
{
// A library folder of its own, removed afterwards, with the program's folders pointed into it: the
// factory and user folders of both preset kinds and a preset manager over each.
struct BenchLibrary
{
    // A fresh Uuid in the name keeps repeated or parallel runs from sharing a folder.
    juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("kxd-bench-" + juce::Uuid().toString());
    Service::AppFolders::ScopedRoots roots { { root.getChildFile ("home"), root.getChildFile ("common") } };
    juce::File tfFactory = root.getChildFile ("common/Zarvel Instruments/Transfer Functions");
    juce::File tfUser = root.getChildFile ("home/Zarvel Instruments/Transfer Functions");
    juce::File fpFactory = root.getChildFile ("common/Zarvel Instruments/Karvex Distortion");
    juce::File fpUser = root.getChildFile ("home/Zarvel Instruments/Karvex Distortion");
    // Must stay after tfFactory and tfUser, since makeManager reads them during member
    // initialisation.
    std::unique_ptr<Service::PresetManager> transferFunctions = makeManager ("tfunc", tfFactory, tfUser);
    std::unique_ptr<Service::PresetManager> fullPatches = makeManager ("kxdpreset", fpFactory, fpUser);

    ~BenchLibrary() { root.deleteRecursively(); }

    static std::unique_ptr<Service::PresetManager>
    makeManager (const juce::String& extension, const juce::File& factory, const juce::File& user)
    {
        // All four callbacks do nothing, so the two managers differ only in extension and folders.
        return std::make_unique<Service::PresetManager> (
            [] (juce::MemoryBlock&, const juce::File&) {}, [] (const void*, int, const juce::File&) {},
            [] { return juce::String(); }, [] (const juce::String&) {}, extension, factory, user);
    }

    static void write (const juce::File& file, const juce::MemoryBlock& bytes)
    {
        // Creating the parent first lets callers write nested bank paths in one call.
        file.getParentDirectory().createDirectory();
        file.replaceWithData (bytes.getData(), bytes.getSize());
    }
};
} // namespace bench_support
