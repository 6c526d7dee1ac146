#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace dsp_core::audio_pipeline
{
// Reads a regular file, and nothing else, through a descriptor of its own. A name may lead to a FIFO
// or a device, whose opening or reading can wait for ever (or change the device's state): `open`
// looks at what the name leads to first, opens without waiting and checks that what it opened is
// the regular file it looked at.
class RegularFileInputStream final : public juce::InputStream
{
public:
    // Null for anything but a readable regular file (links followed).
    static std::unique_ptr<RegularFileInputStream> open (const juce::File& file);
    ~RegularFileInputStream() override;

    RegularFileInputStream (const RegularFileInputStream&) = delete;
    RegularFileInputStream& operator= (const RegularFileInputStream&) = delete;

    juce::int64 getTotalLength() override { return length; }
    bool isExhausted() override { return position >= length; }
    int read (void* destination, int maxBytes) override;
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64 newPosition) override;

private:
    RegularFileInputStream (int descriptor, juce::int64 length);

    int descriptor;
    juce::int64 length;
    juce::int64 position = 0;
};
} // namespace dsp_core::audio_pipeline
