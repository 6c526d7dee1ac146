#pragma once

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace test_support
{
// A FIFO at `file` (its folders created): a reader that opens it blocking waits for a writer, as it
// would on a device or a file on a hung network mount. The empty file when none could be made.
inline juce::File makeFifo (const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    return ::mkfifo (file.getFullPathName().toRawUTF8(), 0600) == 0 ? file : juce::File();
}

// Lets a reader blocked in opening the FIFO go on: a writer that opens and closes the other end, so
// the reader then reads an empty file.
inline void releaseReaderOf (const juce::File& fifo)
{
    if (const int fd = ::open (fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK); fd >= 0)
        ::close (fd);
}
} // namespace test_support
