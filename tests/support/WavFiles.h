#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace test_support
{
// A short mono 48 kHz WAV file (one click, then silence), its folders created and any file of that
// name replaced (the framework's file stream would append to it).
inline juce::File writeSilentWav (const juce::File& file, int numSamples = 64)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), 48000.0, 1, 16, {}, 0));
    juce::AudioBuffer<float> buffer (1, numSamples);
    buffer.clear();
    buffer.setSample (0, 0, 0.5f);
    writer->writeFromAudioSampleBuffer (buffer, 0, numSamples);
    return file;
}
} // namespace test_support
