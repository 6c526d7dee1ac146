#pragma once

#include "support/TempFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace test_support
{
// Writes a short mono WAV (a decaying click of `length` samples) and returns it.
inline juce::File writeImpulseWav (const TempFolder& temp, const juce::String& relativePath, int length = 256,
                                   double rate = 48000.0)
{
    juce::AudioBuffer<float> samples (1, length);
    for (int i = 0; i < length; ++i)
        samples.setSample (0, i, (float) std::pow (0.9, i) * (i % 2 == 0 ? 1.0f : -0.5f));

    auto file = temp.file (relativePath);
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, 1, 24, {}, 0));
    if (writer != nullptr)
    {
        stream.release(); // the writer owns it now
        writer->writeFromAudioSampleBuffer (samples, 0, length);
    }
    return file;
}
} // namespace test_support
