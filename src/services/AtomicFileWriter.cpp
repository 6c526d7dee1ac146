#include "services/AtomicFileWriter.h"

#include "services/FileDescriptorOutputStream.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Service::AtomicFileWriter
{
namespace
{
// As many links as the kernel follows in one path before it gives up.
constexpr int maxLinkHops = 40;

std::string folderOf (const std::string& path)
{
    const auto slash = path.rfind ('/');
    return slash == std::string::npos ? std::string (".") : path.substr (0, slash == 0 ? 1 : slash);
}

// The path a write to `path` must replace: the path itself, or the end of the chain of symbolic
// links it starts, which need not exist yet. Empty for a chain that loops or runs too long, or a
// path that cannot be examined.
std::string fileBehindLinks (std::string path)
{
    for (int hop = 0; hop <= maxLinkHops; ++hop)
    {
        struct stat info
        {
        };
        if (::lstat (path.c_str(), &info) != 0)
            return errno == ENOENT ? path : std::string();
        if (!S_ISLNK (info.st_mode))
            return path;

        std::string destination (PATH_MAX, '\0');
        const auto length = ::readlink (path.c_str(), destination.data(), destination.size());
        if (length <= 0 || (size_t) length >= destination.size())
            return {};
        destination.resize ((size_t) length);
        path = destination.front() == '/' ? destination : folderOf (path) + "/" + destination;
    }
    return {};
}

// A temporary file of this write's own beside `path`, created exclusively: never one another writer
// is using, never something that stood there before. -1 when none could be made.
int createTemporaryFile (const std::string& path, std::optional<int> fileMode, std::string& temporary)
{
    const auto mode = (mode_t) fileMode.value_or (0666);
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        unsigned char random[8] {};
        if (::getrandom (random, sizeof (random), 0) != (ssize_t) sizeof (random))
            return -1;
        temporary =
            path + "." + juce::String::toHexString (random, (int) sizeof (random), 0).toStdString() + ".tmp";
        const int fd = ::open (temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0)
        {
            // The process's umask would otherwise narrow an explicit mode.
            if (fileMode.has_value() && ::fchmod (fd, mode) != 0)
            {
                ::close (fd);
                ::unlink (temporary.c_str());
                return -1;
            }
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

bool writeAndClose (int fd, const std::function<bool (juce::OutputStream&)>& writeContent)
{
    bool written = false;
    {
        FileDescriptorOutputStream out (fd);
        written = writeContent (out);
        written = out.commit() && written;
        // A short file is a failure too, whatever the stream believed.
        struct stat info
        {
        };
        written = written && ::fstat (fd, &info) == 0 && info.st_size == out.getPosition();
    }
    return ::close (fd) == 0 && written;
}

// Versions before this writer used one fixed temporary name, "<target>.tmp", and could leave it
// behind after a crash.
void removeOlderTemporaryFile (const std::string& path)
{
    const auto older = path + ".tmp";
    struct stat info
    {
    };
    if (::lstat (older.c_str(), &info) == 0 && S_ISREG (info.st_mode))
        ::unlink (older.c_str());
}
} // namespace

bool write (const juce::File& target, const std::function<bool (juce::OutputStream&)>& writeContent,
            std::optional<int> fileMode)
{
    if (target.getFullPathName().isEmpty())
        return false;
    const auto path = fileBehindLinks (target.getFullPathName().toStdString());
    if (path.empty() || juce::File (path).isDirectory())
        return false;

    std::string temporary;
    const int fd = createTemporaryFile (path, fileMode, temporary);
    if (fd < 0)
        return false;

    // A plain rename: atomic, and unlike the framework's move it never deletes the target first nor
    // falls back to copying over it.
    if (!writeAndClose (fd, writeContent) || ::rename (temporary.c_str(), path.c_str()) != 0)
    {
        ::unlink (temporary.c_str());
        return false;
    }
    removeOlderTemporaryFile (path);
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
