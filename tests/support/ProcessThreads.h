#pragma once

#include <juce_core/juce_core.h>

namespace test_support
{
// Threads of this process with that name, as the system lists them: a thread that was let go still
// running shows up here even after its owner forgot it.
inline int threadsNamed (const juce::String& name)
{
    int count = 0;
    for (const auto& task :
         juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        count += task.getChildFile ("comm").loadFileAsString().trim() == name ? 1 : 0;
    return count;
}
} // namespace test_support
