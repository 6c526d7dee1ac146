#pragma once

#include <juce_core/juce_core.h>

namespace Service
{
// Where the program keeps its files: the per-user and the all-users application-data folders, each
// with the maker's folder inside. The roots default to the platform's folders (on Linux `~/.config`
// and `/opt`); tests and tools point them elsewhere so that nothing touches the real home.
class AppFolders
{
public:
    static constexpr const char* makerFolderName = "Zarvel Instruments";

    struct Roots
    {
        juce::File perUser;
        juce::File allUsers;
    };

    // The roots in use: the platform's, or those set by `setRoots`.
    static Roots getRoots();

    // Replaces the platform's roots for the whole process; `resetRoots` goes back to them.
    static void setRoots (const Roots& roots);
    static void resetRoots();

    static juce::File perUserMakerFolder() { return getRoots().perUser.getChildFile (makerFolderName); }
    static juce::File allUsersMakerFolder() { return getRoots().allUsers.getChildFile (makerFolderName); }

    // Sets the roots for its lifetime and restores the previous ones after.
    class ScopedRoots
    {
    public:
        explicit ScopedRoots (const Roots& roots);
        ~ScopedRoots();
        ScopedRoots (const ScopedRoots&) = delete;
        ScopedRoots& operator= (const ScopedRoots&) = delete;

    private:
        Roots previous;
        bool previousWasSet;
    };
};
} // namespace Service
