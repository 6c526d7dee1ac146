#include "dsp/pipeline/ToneStage.h"
#include "plugin/PluginAudioProcessor.h"
#include "support/BoundedCall.h"
#include "support/Fifo.h"
#include "support/MessagePump.h"
#include "support/ScopedHome.h"

#include <gtest/gtest.h>

#include <cmath>

using dsp_core::audio_pipeline::ToneStage;
using dsp_core::audio_pipeline::ToneType;

namespace
{
using test_support::makeFifo;
using test_support::releaseReaderOf;

// A room-like response (a decaying tail), so that the convolved sound differs plainly from the dry.
juce::File writeRoomWav (const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    juce::AudioBuffer<float> response (1, 2048);
    for (int i = 0; i < response.getNumSamples(); ++i)
        response.setSample (0, i, 0.5f * std::exp (-i / 200.0f));
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), 48000.0, 1, 24, {}, 0));
    writer->writeFromAudioSampleBuffer (response, 0, response.getNumSamples());
    return file;
}

juce::MemoryBlock stateWithResponse (const juce::File& file)
{
    // An instance that was never prepared only records the path.
    PluginAudioProcessor source;
    EXPECT_TRUE (source.loadImpulseResponseFile (file));
    juce::MemoryBlock chunk;
    source.getStateInformation (chunk);
    return chunk;
}

void restore (PluginAudioProcessor& processor, const juce::MemoryBlock& chunk)
{
    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
}

juce::AudioBuffer<double> noise (int samples)
{
    juce::Random random (7);
    juce::AudioBuffer<double> buffer (2, samples);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (ch, i, random.nextDouble() - 0.5);
    return buffer;
}

// True once the stage, set to convolve only, no longer gives its input back unchanged.
bool convolutionIsHeard (ToneStage& stage)
{
    stage.setParameters ((int) ToneType::ImpulseResponse, 1000, 0.5, 0, 0, 0.1, 1, 1.0, 1);
    return test_support::waitFor (
        [&]
        {
            auto buffer = noise (512);
            const auto input = buffer;
            stage.process (buffer);
            return std::abs (buffer.getSample (0, 300) - input.getSample (0, 300)) > 1e-3;
        });
}

constexpr auto generousBound = std::chrono::seconds (30);
} // namespace

// A project whose impulse-response path names a FIFO (as a device or a file on a hung network mount
// would, it never answers) must still open: the restore records the path and returns, preparing
// returns, nothing is loaded, and a regular file named in the next restore is loaded and heard.
TEST (ImpulseResponseLoading, APathThatWouldBlockNeitherHoldsTheRestoreNorThePreparation)
{
    test_support::ScopedHome home;
    test_support::TempFolder files { "kxd-ir-paths" };
    const auto fifo = makeFifo (files.file ("fifo/cab.wav"));
    ASSERT_NE (fifo, juce::File()) << "no FIFO could be made here";
    const auto room = writeRoomWav (files.file ("room/cab.wav"));
    const auto blockingState = stateWithResponse (fifo);
    const auto roomState = stateWithResponse (room);
    const auto release = [fifo] { releaseReaderOf (fifo); };

    // Restored on a host thread into a playing instance.
    PluginAudioProcessor playing;
    playing.prepareToPlay (48000.0, 512);
    EXPECT_TRUE (test_support::returnsWithin (
        generousBound, [&] { restore (playing, blockingState); }, release))
        << "the restore waited for the FIFO";
    EXPECT_EQ (playing.getImpulseResponseFile(), fifo);

    // Restored before the host prepares the instance.
    PluginAudioProcessor loading;
    restore (loading, blockingState);
    EXPECT_TRUE (test_support::returnsWithin (
        generousBound, [&] { loading.prepareToPlay (48000.0, 512); }, release))
        << "preparing waited for the FIFO";
    EXPECT_EQ (loading.getImpulseResponseFile(), fifo);

    for (auto* processor : { &playing, &loading })
    {
        auto& tonePre = *processor->getStages().tonePre;
        EXPECT_FALSE (tonePre.getImpulseResponseStrategy().isLoaded());

        // The reader is not stuck on the FIFO: a regular file named by the next restore loads.
        EXPECT_TRUE (test_support::returnsWithin (
            generousBound, [&] { restore (*processor, roomState); }, release));
        EXPECT_EQ (processor->getImpulseResponseFile(), room);
        for (auto* stage : { processor->getStages().tonePre, processor->getStages().tonePost })
            EXPECT_TRUE (test_support::waitFor (
                [stage] { return stage->getImpulseResponseStrategy().isLoaded(); }, 30000));
        EXPECT_TRUE (convolutionIsHeard (tonePre));
    }
    // The lanes of the restores made on other threads arrive as posted calls.
    test_support::pumpMessages (20);
}
