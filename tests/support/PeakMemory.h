#pragma once

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

namespace test_support
{
// The process's peak resident size in bytes (its high-water mark), -1 when unknown.
inline juce::int64 peakResidentBytes()
{
    const auto status = juce::File ("/proc/self/status").loadFileAsString();
    const auto line =
        status.fromFirstOccurrenceOf ("VmHWM:", false, false).upToFirstOccurrenceOf ("\n", false, false);
    return line.isEmpty() ? -1 : line.trim().getLargeIntValue() * 1024; // given in kB
}

// Lowers the peak resident size to the present size, so that the next reading shows the peak of what
// ran in between and not that of an earlier test in the same process. False where the kernel
// does not offer it.
inline bool resetPeakResidentBytes()
{
    ::malloc_trim (0); // memory freed earlier but kept by the allocator would hide a new peak
    const int fd = ::open ("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool done = ::write (fd, "5", 1) == 1;
    ::close (fd);
    return done;
}
} // namespace test_support
