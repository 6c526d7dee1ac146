#pragma once

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace test_support
{
// The X pointer is one per display, and the tests share a display: a test that holds the real
// pointer somewhere and waits for the editor's hover timers to see it must not have another test
// move it meanwhile. Held for a fixture's life, it makes such tests take turns across the test
// processes on the same display (an advisory lock on a file named after the display; HOME is not
// used, since every harness has a home of its own).
class RealPointerLock
{
public:
    RealPointerLock()
    {
        const auto display =
            juce::SystemStats::getEnvironmentVariable ("DISPLAY", "none").retainCharacters ("0123456789");
        const auto path = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getChildFile ("kxd-tests-real-pointer-" + display + ".lock");
        descriptor = ::open (path.getFullPathName().toRawUTF8(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
        if (descriptor >= 0)
            while (::flock (descriptor, LOCK_EX) != 0 && errno == EINTR)
            {
            }
    }

    ~RealPointerLock()
    {
        if (descriptor >= 0)
            ::close (descriptor); // closing releases the lock
    }

    RealPointerLock (const RealPointerLock&) = delete;
    RealPointerLock& operator= (const RealPointerLock&) = delete;

private:
    int descriptor = -1;
};
} // namespace test_support
