/*
 * Buffers writes to a descriptor in up to 64 KiB and writes them out, retrying when a write is
 * interrupted. It keeps one sticky failure flag that every later write, flush and commit honour,
 * so commit reports any lost byte.
 */
#include "services/FileDescriptorOutputStream.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace Service
{
namespace
{
constexpr size_t bufferBytes = 64 * 1024;
}

FileDescriptorOutputStream::FileDescriptorOutputStream (int descriptor)
    : fd (descriptor)
{
    buffer.reserve (bufferBytes);
}

FileDescriptorOutputStream::~FileDescriptorOutputStream()
{
    flush();
}

bool FileDescriptorOutputStream::write (const void* data, size_t numBytes)
{
    if (failed)
        return false;
    const auto* bytes = static_cast<const char*> (data);
    // For example, with 60 KiB buffered, a 10 KiB write flushes the 60 KiB and then buffers the 10
    // KiB. A write of 64 KiB or more skips the buffer entirely.
    if (buffer.size() + numBytes > bufferBytes)
    {
        flush();
        if (failed)
            return false;
        if (numBytes >= bufferBytes)
        {
            position += (juce::int64) numBytes;
            return writeOut (bytes, numBytes);
        }
    }
    buffer.insert (buffer.end(), bytes, bytes + numBytes);
    position += (juce::int64) numBytes;
    return true;
}

void FileDescriptorOutputStream::flush()
{
    if (!buffer.empty() && !failed)
        writeOut (buffer.data(), buffer.size());
    // The buffer is cleared even after a failure, and the lost bytes stay reported through failed.
    buffer.clear();
}

bool FileDescriptorOutputStream::commit()
{
    flush();
    failed = failed || ::fsync (fd) != 0;
    return !failed;
}

bool FileDescriptorOutputStream::writeOut (const char* data, size_t numBytes)
{
    while (numBytes > 0)
    {
        const auto written = ::write (fd, data, numBytes);
        if (written < 0 && errno == EINTR)
            continue;
        // Zero bytes written counts as a failure, or the loop could spin forever.
        if (written <= 0)
        {
            failed = true;
            return false;
        }
        data += written;
        numBytes -= (size_t) written;
    }
    return true;
}
} // namespace Service
