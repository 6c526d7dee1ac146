#pragma once

#include <juce_core/juce_core.h>

// The folder a fuzz target keeps its files in: one of the process's own in the system temp folder,
// made on first use and removed with everything in it when the process ends. libFuzzer ends with
// exit(), which destroys it; the replay ends without destroying statics and removes the temp folder
// it gave the target instead.
inline const juce::File& scratchFolder()
{
    struct Folder
    {
        Folder() { file.createDirectory(); }
        ~Folder() { file.deleteRecursively(); }

        const juce::File file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                    .getChildFile ("kxd-fuzz-" + juce::Uuid().toString());
    };
    static const Folder folder;
    return folder.file;
}
