#pragma once

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace test_support
{
// Makes a folder read-only for this process, the superuser included: by its permissions, and for the
// superuser, whom permissions do not stop, with the file system's immutable flag.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder (const juce::File& folder)
        : path (folder.getFullPathName())
    {
        folder.setReadOnly (true, false);
        if (::geteuid() != 0)
            active = true;
        else
            active = setImmutable (true);
    }
    ~ReadOnlyFolder()
    {
        if (::geteuid() == 0 && active)
            setImmutable (false);
        juce::File (path).setReadOnly (false, false);
    }
    bool isActive() const { return active; }

private:
    bool setImmutable (bool on) const
    {
        const int fd = ::open (path.toRawUTF8(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ::ioctl (fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ok && ::ioctl (fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close (fd);
        return ok;
    }

    juce::String path;
    bool active = false;
};
} // namespace test_support
