#pragma once

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <unistd.h>

namespace test_support
{
// The largest resident size this process has reached (VmHWM), in bytes; 0 where it cannot be read.
inline juce::int64 peakResidentBytes()
{
    const auto status = juce::File ("/proc/self/status").loadFileAsString();
    for (const auto& line : juce::StringArray::fromLines (status))
        if (line.startsWith ("VmHWM:"))
            return line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue() * 1024;
    return 0;
}

// Lowers the peak to the present resident size, so that a later peakResidentBytes() tells what
// happened since (Linux 4.0 and later); without it the peak of an earlier test could hide growth.
inline void resetPeakResident()
{
    const int fd = ::open ("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    [[maybe_unused]] const auto written = ::write (fd, "5", 1);
    ::close (fd);
}
} // namespace test_support
