/*
 * Opens a regular file by descriptor. Before the open, stat checks what the name leads to; after
 * it, fstat checks that the descriptor is that same regular file, by device and inode. Reads use
 * pread at a position the stream keeps itself, so the descriptor's own offset is never used. The
 * destructor closes the descriptor.
 */
#include "dsp/pipeline/RegularFileInputStream.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dsp_core::audio_pipeline
{
std::unique_ptr<RegularFileInputStream> RegularFileInputStream::open (const juce::File& file)
{
    const auto path = file.getFullPathName();
    struct stat named
    {
    };
    // This is checked before opening, so a FIFO or a device behind the name is never opened.
    if (path.isEmpty() || ::stat (path.toRawUTF8(), &named) != 0 || !S_ISREG (named.st_mode))
        return nullptr;

    // O_NONBLOCK keeps the open from waiting, O_NOCTTY keeps a terminal from becoming the
    // controlling terminal, and O_CLOEXEC keeps the descriptor out of child processes.
    const int descriptor = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;

    // The name may have been pointed elsewhere between the look and the opening.
    struct stat opened
    {
    };
    if (::fstat (descriptor, &opened) != 0 || !S_ISREG (opened.st_mode) || opened.st_dev != named.st_dev
        || opened.st_ino != named.st_ino)
    {
        ::close (descriptor);
        return nullptr;
    }
    return std::unique_ptr<RegularFileInputStream> (
        new RegularFileInputStream (descriptor, (juce::int64) opened.st_size));
}

RegularFileInputStream::RegularFileInputStream (int fileDescriptor, juce::int64 fileLength)
    : descriptor (fileDescriptor)
    , length (fileLength)
{
}

RegularFileInputStream::~RegularFileInputStream()
{
    ::close (descriptor);
}

// pread may return fewer bytes than asked, so it loops. For example, 100 bytes asked 30 bytes
// before the end gives 30, then a pread of 0 ends the loop.
int RegularFileInputStream::read (void* destination, int maxBytes)
{
    int total = 0;
    auto* bytes = static_cast<char*> (destination);
    while (total < maxBytes)
    {
        const auto got = ::pread (descriptor, bytes + total, (size_t) (maxBytes - total), (off_t) position);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break; // the end, or an error: what was read so far is all there is
        total += (int) got;
        position += got;
    }
    return total;
}

bool RegularFileInputStream::setPosition (juce::int64 newPosition)
{
    // The position is clamped to [0, length], so a position past the end leaves the stream
    // exhausted. It returns true even when clamped.
    position = juce::jlimit (juce::int64 { 0 }, length, newPosition);
    return true;
}
} // namespace dsp_core::audio_pipeline
