#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace Service
{
// An output stream over a file descriptor it does not own, buffered, that remembers the first
// failed write: a writer that ignores what `write` returns still cannot make a short file pass.
// Positioning is not supported.
class FileDescriptorOutputStream final : public juce::OutputStream
{
public:
    explicit FileDescriptorOutputStream (int descriptor);
    ~FileDescriptorOutputStream() override;

    // Writes out what is buffered and asks the disk to keep it (fsync). True when every byte given
    // to the stream is on the disk.
    bool commit();
    bool hasFailed() const { return failed; }

    bool write (const void* data, size_t numBytes) override;
    void flush() override;
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64) override { return false; }

private:
    bool writeOut (const char* data, size_t numBytes);

    int fd;
    std::vector<char> buffer;
    juce::int64 position = 0;
    bool failed = false;
};
} // namespace Service
