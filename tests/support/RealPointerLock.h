#pragma once

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace test_support
{
// The X pointer is one per display, and the tests share a display: a test that holds the real
// pointer somewhere and waits for the editor's hover timers to see it must not have another test
// move it meanwhile. Held for a fixture's life, it makes such tests take turns across the test
// processes on the same display (an advisory lock on a file named after the display; HOME is not
// used, since every harness has a home of its own).
//
// The holder removes the file before it lets go, so that a run leaves nothing in the temp folder.
// A lock won on a file that was removed meanwhile guards nothing: the winner takes the lock again
// on the file now at the path.
class RealPointerLock
{
public:
    RealPointerLock()
    {
        const auto display =
            juce::SystemStats::getEnvironmentVariable ("DISPLAY", "none").retainCharacters ("0123456789");
        path = juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getChildFile ("kxd-tests-real-pointer-" + display + ".lock")
                   .getFullPathName()
                   .toStdString();
        for (;;)
        {
            descriptor = ::open (path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
            if (descriptor < 0)
                return;
            while (::flock (descriptor, LOCK_EX) != 0 && errno == EINTR)
            {
            }
            if (holdsTheFileAtThePath())
                return;
            ::close (descriptor);
        }
    }

    ~RealPointerLock()
    {
        if (descriptor < 0)
            return;
        ::unlink (path.c_str());
        ::close (descriptor); // closing releases the lock
    }

    RealPointerLock (const RealPointerLock&) = delete;
    RealPointerLock& operator= (const RealPointerLock&) = delete;

private:
    bool holdsTheFileAtThePath() const
    {
        struct stat held = {};
        struct stat named = {};
        return ::fstat (descriptor, &held) == 0 && ::stat (path.c_str(), &named) == 0
               && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
    }

    std::string path;
    int descriptor = -1;
};
} // namespace test_support
