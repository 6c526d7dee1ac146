#pragma once

#include "services/AppFolders.h"

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace bench_support
{
// Points HOME, the XDG folders and the application folders at a temporary folder for the rest of
// the run, so that instances made by a benchmark (in this process or in a bundle it loads, which
// reads the environment) keep their settings and presets there, not in the user's home.
class TemporaryHome
{
public:
    TemporaryHome()
    {
        root.createDirectory();
        userData().createDirectory();
        setenv ("HOME", root.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", userData().getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_DATA_HOME", root.getChildFile (".local/share").getFullPathName().toRawUTF8(), 1);
        Service::AppFolders::setRoots ({ userData(), root.getChildFile ("all-users") });
    }

    ~TemporaryHome() { root.deleteRecursively(); }

    TemporaryHome (const TemporaryHome&) = delete;
    TemporaryHome& operator= (const TemporaryHome&) = delete;

    juce::File userData() const { return root.getChildFile (".config"); }

    // Locks the oversampling factor that new instances start with, as the editor's
    // "Lock as default" does.
    void lockOversampling (int index) const
    {
        juce::XmlElement xml ("PROPERTIES");
        for (auto [key, value] :
             { std::pair { "oversamplingLocked", 1 }, std::pair { "oversamplingLockedIndex", index } })
        {
            auto* entry = xml.createNewChildElement ("VALUE");
            entry->setAttribute ("name", key);
            entry->setAttribute ("val", value);
        }
        const auto folder = userData().getChildFile (Service::AppFolders::makerFolderName);
        folder.createDirectory();
        xml.writeTo (folder.getChildFile ("plugin-preferences.xml"));
    }

private:
    const juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getNonexistentChildFile ("kxd-bench-home", "", false);
};
} // namespace bench_support
