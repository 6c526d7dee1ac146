#include "services/presets/PresetFileBytes.h"

#include "dsp/pipeline/RegularFileInputStream.h"
#include "services/presets/PresetManager.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace Service
{
bool readPresetFileBytes (const juce::File& file, juce::MemoryBlock& bytes, juce::int64 maxBytes)
{
    bytes.reset();
    // A dropped or listed name may lead to a FIFO or a device, whose opening or reading can wait for
    // ever: regular files only, opened without waiting.
    auto in = dsp_core::audio_pipeline::RegularFileInputStream::open (file);
    if (in == nullptr)
        return false;
    const auto size = in->getTotalLength();
    if (size > maxBytes)
        return false;

    if (in->readIntoMemoryBlock (bytes, (ssize_t) size) != (size_t) size)
    {
        bytes.reset();
        return false;
    }
    return true;
}

bool readPresetFileBytes (const juce::File& file, juce::MemoryBlock& bytes)
{
    return readPresetFileBytes (file, bytes, PresetManager::maxPresetFileBytes);
}

juce::int64 fileCreationTimeMs (const juce::File& file)
{
    const auto path = file.getFullPathName();
    if (path.isEmpty())
        return 0;
    struct statx info
    {
    };
    if (::statx (AT_FDCWD, path.toRawUTF8(), 0, STATX_BTIME, &info) != 0
        || (info.stx_mask & STATX_BTIME) == 0)
        return 0;
    return (juce::int64) info.stx_btime.tv_sec * 1000 + (juce::int64) info.stx_btime.tv_nsec / 1000000;
}
} // namespace Service
