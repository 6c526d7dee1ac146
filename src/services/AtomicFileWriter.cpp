#include "services/AtomicFileWriter.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Service::AtomicFileWriter
{
namespace
{
// Creates the temporary file afresh: never reuses or follows what is already there under its name.
bool createEmptyFile (const juce::File& file, std::optional<int> fileMode)
{
    if (file.exists() && !file.deleteFile())
        return false;
    const auto mode = (mode_t) fileMode.value_or (0666);
    const int fd = ::open (file.getFullPathName().toRawUTF8(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    // The process's umask would otherwise narrow an explicit mode.
    const bool modeOk = !fileMode.has_value() || ::fchmod (fd, mode) == 0;
    ::close (fd);
    return modeOk;
}
} // namespace

juce::File temporaryFileFor (const juce::File& target)
{
    return target.getSiblingFile (target.getFileName() + ".tmp");
}

bool write (const juce::File& target, const std::function<bool (juce::OutputStream&)>& writeContent,
            std::optional<int> fileMode)
{
    if (target.getFullPathName().isEmpty() || target.isDirectory())
        return false;

    const auto temporary = temporaryFileFor (target);
    if (!createEmptyFile (temporary, fileMode))
    {
        temporary.deleteFile();
        return false;
    }

    bool written = false;
    {
        juce::FileOutputStream out (temporary);
        if (out.openedOk())
        {
            written = writeContent (out);
            out.flush(); // fsyncs the file on this platform
            written = written && out.getStatus().wasOk()
                      && temporary.getSize() == out.getPosition(); // a short write is a failure too
        }
    }

    // A plain rename: atomic, and unlike the framework's move it never deletes the target first nor
    // falls back to copying over it.
    if (!written
        || ::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
    {
        temporary.deleteFile();
        return false;
    }
    return true;
}

bool write (const juce::File& target, const void* data, size_t size, std::optional<int> fileMode)
{
    return write (
        target,
        [data, size] (juce::OutputStream& out)
        { return size == 0 || (data != nullptr && out.write (data, size)); },
        fileMode);
}
} // namespace Service::AtomicFileWriter
