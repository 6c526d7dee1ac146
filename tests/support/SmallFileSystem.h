#pragma once

#include "support/TempFolder.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace test_support
{
// A file system of its own, a few hundred kilobytes large, for tests of a full disk: a tmpfs mounted
// on a temporary folder, or, where mounting one is refused, an ext2 image through a loop device.
// Unmounted when it goes. When neither can be mounted (no privilege in this container), `isMounted`
// is false and `whyNot` says why, for the test to skip with.
class SmallFileSystem
{
public:
    explicit SmallFileSystem (size_t bytes)
    {
        mountPoint.createDirectory();
        const auto options = "size=" + std::to_string (bytes) + ",mode=0755";
        if (::mount ("tmpfs", path(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0)
        {
            mounted = true;
            return;
        }
        reason = "mounting a tmpfs failed (" + juce::String (std::strerror (errno)) + ")";
        mountLoopImage (bytes);
    }

    ~SmallFileSystem()
    {
        if (mounted)
            ::umount2 (path(), MNT_DETACH);
    }

    SmallFileSystem (const SmallFileSystem&) = delete;
    SmallFileSystem& operator= (const SmallFileSystem&) = delete;

    bool isMounted() const { return mounted; }
    juce::String whyNot() const { return "no small file system for a full disk here: " + reason; }
    juce::File root() const { return mountPoint; }

    juce::int64 freeBytes() const
    {
        struct statvfs info
        {
        };
        return ::statvfs (path(), &info) == 0 ? (juce::int64) info.f_bavail * (juce::int64) info.f_frsize
                                              : -1;
    }

    // Writes a filler file until at most `bytesLeft` bytes are free. True when that was reached.
    bool fill (juce::int64 bytesLeft = 0)
    {
        const auto filler = mountPoint.getChildFile ("filler-" + juce::String (++fillers));
        const int fd = ::open (filler.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0)
            return false;
        const std::vector<char> chunk (4096, 'f');
        while (freeBytes() > bytesLeft)
        {
            const auto want = std::min<juce::int64> ((juce::int64) chunk.size(), freeBytes() - bytesLeft);
            if (::write (fd, chunk.data(), (size_t) want) <= 0)
                break;
        }
        ::close (fd);
        return freeBytes() <= bytesLeft;
    }

    // Frees what `fill` took.
    void unfill()
    {
        for (int i = 1; i <= fillers; ++i)
            mountPoint.getChildFile ("filler-" + juce::String (i)).deleteFile();
    }

private:
    const char* path() const { return mountPoint.getFullPathName().toRawUTF8(); }

    void mountLoopImage (size_t bytes)
    {
        const auto image = folder.file ("image.ext2");
        if (!image.replaceWithData (std::vector<char> (bytes, 0).data(), bytes))
            return;
        if (!run ({ "mkfs.ext2", "-q", "-F", image.getFullPathName() }))
        {
            reason << "; mkfs.ext2 failed";
            return;
        }
        if (!run ({ "mount", "-o", "loop", image.getFullPathName(), mountPoint.getFullPathName() }))
        {
            reason << "; mounting an image through a loop device failed";
            return;
        }
        mounted = true;
    }

    static bool run (const juce::StringArray& command)
    {
        juce::ChildProcess process;
        return process.start (command, 0) && process.waitForProcessToFinish (60000)
               && process.getExitCode() == 0;
    }

    TempFolder folder { "kxd-small-fs" };
    juce::File mountPoint { folder.file ("mount") };
    bool mounted = false;
    int fillers = 0;
    juce::String reason;
};
} // namespace test_support
