#include "dsp/pipeline/ImpulseResponseStrategy.h"
#include "dsp/pipeline/ToneStage.h"
#include "support/BoundedCall.h"
#include "support/Fifo.h"
#include "support/MessagePump.h"
#include "support/RealtimeGuard.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <numbers>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace dsp_core::audio_pipeline;
using test_support::TempFolder;

namespace
{
const double kEighteenDecibels = std::pow (10.0, 18.0 / 20.0);

juce::AudioBuffer<float> impulseOf (int length, float first = 1.0f)
{
    juce::AudioBuffer<float> b (1, length);
    b.clear();
    b.setSample (0, 0, first);
    return b;
}

juce::File writeAudio (const test_support::TempFolder& temp, juce::AudioFormat& format,
                       const juce::String& name, const juce::AudioBuffer<float>& samples, double rate,
                       int bits)
{
    auto file = temp.file (name);
    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (stream.get(), rate, (unsigned) samples.getNumChannels(), bits, {}, 0));
    if (writer != nullptr)
    {
        stream.release(); // the writer owns it now
        writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples());
    }
    return file;
}

juce::File writeWav (const test_support::TempFolder& temp, const juce::String& name,
                     const juce::AudioBuffer<float>& samples, double rate)
{
    juce::WavAudioFormat wav;
    return writeAudio (temp, wav, name, samples, rate, 32);
}

juce::AudioBuffer<double> noise (int channels, int samples)
{
    juce::Random random (42);
    juce::AudioBuffer<double> b (channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            b.setSample (ch, i, random.nextDouble() * 2.0 - 1.0);
    return b;
}

// Processes blocks until the output is the input scaled by the expected gain (the convolution
// builds its engine on a background thread and crossfades to it); gives up after two seconds.
bool settlesToGain (ImpulseResponseStrategy& ir, double expected)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 2000.0;
    while (juce::Time::getMillisecondCounterHiRes() < deadline)
    {
        auto buffer = noise (2, 512);
        const auto input = buffer;
        ir.process (buffer);
        bool matches = true;
        for (int ch = 0; ch < 2 && matches; ++ch)
            for (int i = 0; i < 512 && matches; ++i)
                matches = std::abs (buffer.getSample (ch, i) - expected * input.getSample (ch, i)) < 1e-4;
        if (matches)
            return true;
        juce::Thread::sleep (2);
    }
    return false;
}
} // namespace

TEST (ImpulseResponseCompensation, LevelTable)
{
    juce::AudioBuffer<float> zeros (2, 1000);
    zeros.clear();

    // A 1 kHz sine on an exact bin: all its power in one bin of the 80 Hz..5 kHz band. With a bin
    // width of 10 Hz the band holds bins 8..500 (493 bins) of 2049, so t = sqrt (2049 / 493).
    juce::AudioBuffer<float> sine (1, 4096);
    for (int i = 0; i < 4096; ++i)
        sine.setSample (0, i, (float) std::sin (2.0 * std::numbers::pi * 1000.0 * i / 40960.0));
    const double sineDb = 20.0 * std::log10 (8.0 / std::sqrt (2049.0 / 493.0));

    struct Case
    {
        const char* what;
        juce::AudioBuffer<float> samples;
        double rate, expected;
    };
    const Case cases[] = {
        { "flat 4096-sample impulse", impulseOf (4096), 48000, kEighteenDecibels },
        { "single sample: no band bins", impulseOf (1), 48000, 1.0 },
        { "silence", zeros, 48000, 1.0 },
        { "nearly silent", impulseOf (4096, 1e-5f), 48000, 1.0 },
        { "band-heavy sine", sine, 40960, std::pow (10.0, sineDb / 20.0) },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (ImpulseResponseStrategy::computeCompensationGain (c.samples, c.rate), c.expected, 1e-4)
            << c.what;
}

TEST (ImpulseResponseCompensation, LoudestChannelIsAnalysed)
{
    juce::AudioBuffer<float> two (2, 4096);
    two.clear();
    two.setSample (0, 0, 0.01f); // flat but quiet
    for (int i = 0; i < 4096; ++i)
        two.setSample (1, i, (float) std::sin (2.0 * std::numbers::pi * 1000.0 * i / 40960.0));
    const double sineDb = 20.0 * std::log10 (8.0 / std::sqrt (2049.0 / 493.0));
    EXPECT_NEAR (ImpulseResponseStrategy::computeCompensationGain (two, 40960),
                 std::pow (10.0, sineDb / 20.0), 1e-4);
}

TEST (ImpulseResponseStrategy, UnreadableFilesFailAndKeepTheCurrentResponse)
{
    TempFolder temp ("kxd-ir-test");
    const auto good = writeWav (temp, "cab.wav", impulseOf (4096), 48000);
    const char text[] = "this is not audio";
    const auto garbage = temp.writeBytes ("garbage.wav", text, sizeof (text));
    const auto empty = temp.writeBytes ("empty.wav", "", 0);
    const auto noSamples = writeWav (temp, "nosamples.wav", juce::AudioBuffer<float> (1, 0), 48000);
    const auto missing = temp.folder.getChildFile ("missing.wav");

    ImpulseResponseStrategy ir;
    ir.prepareToPlay (48000, 512, 2);

    for (const auto& bad : { garbage, empty, noSamples, missing })
    {
        EXPECT_FALSE (ir.loadImpulseResponse (bad)) << bad.getFileName();
        EXPECT_FALSE (ir.isLoaded()) << bad.getFileName();
        EXPECT_DOUBLE_EQ (ir.getWetGainTarget(), 1.0);
    }

    ASSERT_TRUE (ir.loadImpulseResponse (good));
    EXPECT_TRUE (ir.isLoaded());
    EXPECT_NEAR (ir.getWetGainTarget(), kEighteenDecibels, 1e-6);

    for (const auto& bad : { garbage, empty, noSamples, missing })
    {
        EXPECT_FALSE (ir.loadImpulseResponse (bad)) << bad.getFileName();
        EXPECT_TRUE (ir.isLoaded()) << bad.getFileName();
        EXPECT_NEAR (ir.getWetGainTarget(), kEighteenDecibels, 1e-6);
    }

    // The response loaded before is still the one that is applied.
    ir.setMix (1.0);
    EXPECT_TRUE (settlesToGain (ir, 0.125 * kEighteenDecibels));
}

// Only regular files are read: a FIFO never answers until a writer comes, a device may give bytes
// for ever, and neither may hold the thread that asked. Each is refused at once; a link to a regular
// file still loads.
TEST (ImpulseResponseStrategy, OnlyRegularFilesAreRead)
{
    TempFolder temp ("kxd-ir-test");
    const auto fifo = temp.file ("fifo.wav");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto device = temp.file ("zero.wav");
    ASSERT_EQ (::symlink ("/dev/zero", device.getFullPathName().toRawUTF8()), 0);
    const auto folder = temp.file ("folder.wav");
    ASSERT_TRUE (folder.createDirectory());
    const auto good = writeWav (temp, "cab.wav", impulseOf (4096), 48000);
    const auto linked = temp.file ("linked.wav");
    ASSERT_EQ (::symlink (good.getFullPathName().toRawUTF8(), linked.getFullPathName().toRawUTF8()), 0);

    const auto releaseFifo = [fifo] { test_support::releaseReaderOf (fifo); };
    auto ir = std::make_shared<ImpulseResponseStrategy>();
    ir->prepareToPlay (48000, 512, 2);
    for (const auto& bad : { fifo, device, folder })
    {
        SCOPED_TRACE (bad.getFileName());
        auto loaded = std::make_shared<std::atomic<bool>> (true);
        EXPECT_TRUE (test_support::returnsWithin (
            std::chrono::seconds (30), [ir, bad, loaded] { *loaded = ir->loadImpulseResponse (bad); },
            bad == fifo ? std::function<void()> (releaseFifo) : std::function<void()>()))
            << "the reader waited on it";
        EXPECT_FALSE (loaded->load());
        EXPECT_FALSE (ir->isLoaded());
    }
    EXPECT_TRUE (ir->loadImpulseResponse (linked));
    EXPECT_TRUE (ir->isLoaded());
}

namespace
{
// A mono 32-bit float WAV file of 32 frames (0.5, then zeros), 172 bytes long, whose data chunk
// claims dataBytes bytes.
juce::MemoryBlock floatWavClaiming (juce::uint32 dataBytes)
{
    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    out.writeInt (164);
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (3); // IEEE float
    out.writeShort (1);
    out.writeInt (48000);
    out.writeInt (48000 * 4);
    out.writeShort (4);
    out.writeShort (32);
    out.write ("data", 4);
    out.writeInt ((int) dataBytes);
    out.writeFloat (0.5f);
    for (int i = 1; i < 32; ++i)
        out.writeFloat (0.0f);
    return out.getMemoryBlock();
}
} // namespace

// A header may claim far more audio than the file holds: no more frames than the file's bytes can
// hold are read (the rest of the file reads as zeros), instead of a buffer of gigabytes.
TEST (ImpulseResponseStrategy, AHeaderThatOverstatesTheLengthReadsOnlyWhatTheFileHolds)
{
    TempFolder temp ("kxd-ir-test");
    const auto honest = floatWavClaiming (128);
    const auto lying = floatWavClaiming (0xFFFFFFFFu);
    ASSERT_EQ (lying.getSize(), 172u);
    const auto honestFile = temp.writeBytes ("honest.wav", honest.getData(), honest.getSize());
    const auto lyingFile = temp.writeBytes ("lying.wav", lying.getData(), lying.getSize());

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    struct Case
    {
        juce::File file;
        juce::int64 claimed;
        juce::int64 readable;
    };
    for (const auto& c : { Case { honestFile, 32, 32 }, Case { lyingFile, 0xFFFFFFFFll / 4, 172 / 4 } })
    {
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (c.file));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->lengthInSamples, c.claimed) << c.file.getFileName();
        EXPECT_EQ (ImpulseResponseStrategy::readableLength (*reader, c.file.getSize()), c.readable)
            << c.file.getFileName();
    }

    ImpulseResponseStrategy fromHonest, fromLying;
    fromHonest.prepareToPlay (48000, 512, 2);
    fromLying.prepareToPlay (48000, 512, 2);
    ASSERT_TRUE (fromHonest.loadImpulseResponse (honestFile));
    bool loaded = false;
    EXPECT_NO_THROW (loaded = fromLying.loadImpulseResponse (lyingFile));
    ASSERT_TRUE (loaded);
    EXPECT_TRUE (fromLying.isLoaded());
    EXPECT_GE (fromLying.getWetGainTarget(), 1.0); // a single tap: a flat spectrum is lifted
}

// Compressed files can claim any length too; no response is longer than the ceiling.
TEST (ImpulseResponseStrategy, NoResponseIsLongerThanTheCeiling)
{
    TempFolder temp ("kxd-ir-test");
    juce::FlacAudioFormat flac;
    const auto file = writeAudio (temp, flac, "cab.flac", impulseOf (4096), 48000, 16);
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (ImpulseResponseStrategy::readableLength (*reader, file.getSize()), 4096);
    reader->lengthInSamples = juce::int64 { 1 } << 34; // what a damaged stream header may say
    EXPECT_EQ (ImpulseResponseStrategy::readableLength (*reader, file.getSize()),
               ImpulseResponseStrategy::kMaxResponseFrames);
}

TEST (ImpulseResponseStrategy, MixBlendsDryAndCompensatedWet)
{
    TempFolder temp ("kxd-ir-test");
    // A single tap of 0.5: JUCE normalises it to 0.125, the flat spectrum is lifted by 18 dB.
    const auto file = writeWav (temp, "tap.wav", impulseOf (4096, 0.5f), 48000);
    ImpulseResponseStrategy ir;
    ir.prepareToPlay (48000, 512, 2);
    ASSERT_TRUE (ir.loadImpulseResponse (file));

    ir.setMix (1.0);
    EXPECT_TRUE (settlesToGain (ir, 0.125 * kEighteenDecibels));

    ir.setMix (0.0);
    ir.reset(); // the mix jumps instead of gliding
    EXPECT_TRUE (settlesToGain (ir, 1.0));

    auto buffer = noise (2, 512);
    {
        test_support::RealtimeGuard guard;
        ir.process (buffer);
        EXPECT_TRUE (test_support::isRealtimeSafe (guard));
    }

    // The block that hands a newly loaded response to the convolution allocates nothing either.
    ASSERT_TRUE (ir.loadImpulseResponse (file));
    test_support::RealtimeGuard takeIn;
    ir.process (buffer);
    EXPECT_TRUE (test_support::isRealtimeSafe (takeIn));
}

TEST (ImpulseResponseStrategy, UnloadedPassesAudioUnchanged)
{
    TempFolder temp ("kxd-ir-test");
    const auto file = writeWav (temp, "tap.wav", impulseOf (64, 0.5f), 48000);
    ImpulseResponseStrategy ir;
    ir.prepareToPlay (48000, 512, 2);

    auto untouched = noise (2, 512);
    const auto input = untouched;
    ir.process (untouched);
    EXPECT_EQ (untouched.getSample (1, 100), input.getSample (1, 100));

    ASSERT_TRUE (ir.loadImpulseResponse (file));
    ir.unloadImpulseResponse();
    EXPECT_FALSE (ir.isLoaded());
    EXPECT_DOUBLE_EQ (ir.getWetGainTarget(), 1.0);
    auto buffer = noise (2, 512);
    ir.process (buffer);
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ (buffer.getSample (0, i), input.getSample (0, i));
}

TEST (ToneStageImpulseResponse, PathBeforePrepareIsLoadedByPrepare)
{
    TempFolder temp ("kxd-ir-test");
    const auto file = writeWav (temp, "cab.wav", impulseOf (4096), 48000);
    ToneStage stage;
    EXPECT_TRUE (stage.setImpulseResponsePath (file.getFullPathName()));
    auto& ir = stage.getImpulseResponseStrategy();
    EXPECT_FALSE (ir.isLoaded());
    EXPECT_EQ (ir.getPendingPath(), file.getFullPathName());

    // Preparing does not wait for the file: it is read on the loading thread.
    stage.prepareToPlay (48000, 512, 2);
    ASSERT_TRUE (test_support::waitFor ([&] { return ir.isLoaded(); }));
    EXPECT_TRUE (ir.getPendingPath().isEmpty());

    EXPECT_FALSE (stage.setImpulseResponsePath (temp.folder.getChildFile ("missing.wav").getFullPathName()));
    EXPECT_FALSE (stage.setImpulseResponsePath ("relative/cab.wav"));
    EXPECT_TRUE (ir.isLoaded());

    EXPECT_TRUE (stage.setImpulseResponsePath ({}));
    EXPECT_FALSE (ir.isLoaded());
    EXPECT_TRUE (ir.getPendingPath().isEmpty());
}

// Loading happens on the message thread while the audio thread keeps processing.
TEST (ImpulseResponseStrategy, LoadingWhileProcessingIsSafe)
{
    TempFolder temp ("kxd-ir-test");
    juce::AudioBuffer<float> response (2, 2048);
    juce::Random random (3);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 2048; ++i)
            response.setSample (ch, i, (float) ((random.nextDouble() - 0.5) * std::exp (-i / 300.0)));
    const auto first = writeWav (temp, "a.wav", response, 48000);
    const auto second = writeWav (temp, "b.wav", impulseOf (512, 0.7f), 44100);

    ImpulseResponseStrategy ir;
    ir.prepareToPlay (48000, 256, 2);
    ir.setMix (0.7);
    std::atomic<bool> done { false };
    std::thread loader (
        [&]
        {
            for (int i = 0; i < 6; ++i)
            {
                EXPECT_TRUE (ir.loadImpulseResponse (i % 2 == 0 ? first : second));
                juce::Thread::sleep (3);
            }
            ir.unloadImpulseResponse();
            done = true;
        });

    auto buffer = noise (2, 256);
    int blocks = 0;
    while (!done || blocks < 10)
    {
        ir.process (buffer);
        for (int i = 0; i < 256; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (0, i)));
        buffer = noise (2, 256);
        ++blocks;
    }
    loader.join();
    EXPECT_FALSE (ir.isLoaded());
}

TEST (ImpulseResponseStrategy, ReadsFlacAndOggFiles)
{
    TempFolder temp ("kxd-ir-test");
    juce::AudioBuffer<float> response (2, 4096);
    response.clear();
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            response.setSample (ch, i, 0.5f * std::exp (-i / 8.0f));
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;
    for (const auto& file : { writeAudio (temp, flac, "cab.flac", response, 48000, 24),
                              writeAudio (temp, ogg, "cab.ogg", response, 48000, 16) })
    {
        ASSERT_TRUE (file.existsAsFile()) << file.getFileName();
        ImpulseResponseStrategy ir;
        ir.prepareToPlay (48000, 512, 2);
        EXPECT_TRUE (ir.loadImpulseResponse (file)) << file.getFileName();
        EXPECT_TRUE (ir.isLoaded());
        EXPECT_GT (ir.getWetGainTarget(), 1.0) << file.getFileName();
    }
}

// JUCE's convolution never finishes preparing at some rates: the strategy stays unprepared there and
// passes audio, and prepares normally at the next usable rate.
TEST (ImpulseResponseStrategy, AnUnusableRateLeavesItUnpreparedAndPassingAudio)
{
    TempFolder temp ("kxd-ir-test");
    const auto file = writeWav (temp, "tap.wav", impulseOf (64, 0.5f), 48000);
    for (const double rate : { 0.0, -1.0, 1e300, std::numeric_limits<double>::quiet_NaN() })
    {
        SCOPED_TRACE (rate);
        ImpulseResponseStrategy ir;
        ASSERT_TRUE (ir.loadImpulseResponse (file));
        ir.prepareToPlay (rate, 512, 2);
        EXPECT_FALSE (ir.isPrepared());
        auto buffer = noise (2, 512);
        const auto input = buffer;
        ir.process (buffer);
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (buffer.getSample (0, i), input.getSample (0, i));

        ir.prepareToPlay (48000, 512, 2);
        EXPECT_TRUE (ir.isPrepared());
    }
}

// A NaN sample inside the convolution's history would stay there for the response's length: the
// tone stage starts the strategy afresh, so the next block is sound.
TEST (ToneStageImpulseResponse, RecoversFromANonFiniteSampleWithinOneBlock)
{
    TempFolder temp ("kxd-ir-test");
    juce::AudioBuffer<float> response (1, 2048);
    for (int i = 0; i < 2048; ++i)
        response.setSample (0, i, 0.5f * std::exp (-i / 200.0f));
    const auto file = writeWav (temp, "room.wav", response, 48000);

    ToneStage stage;
    stage.prepareToPlay (48000, 512, 2);
    stage.setParameters ((int) ToneType::ImpulseResponse, 1000, 0.5, 0, 0, 0.1, 1, 1.0, 1); // IR mix 1
    ASSERT_TRUE (stage.setImpulseResponsePath (file.getFullPathName()));
    // Wait until the response is in use: the output no longer equals the input.
    ASSERT_TRUE (test_support::waitFor (
        [&]
        {
            auto buffer = noise (2, 512);
            const auto input = buffer;
            stage.process (buffer);
            return std::abs (buffer.getSample (0, 300) - input.getSample (0, 300)) > 1e-3;
        }));

    auto broken = noise (2, 512);
    broken.setSample (0, 100, std::numeric_limits<double>::quiet_NaN());
    stage.process (broken);
    auto next = noise (2, 512);
    stage.process (next);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            ASSERT_TRUE (std::isfinite (next.getSample (ch, i))) << ch << " " << i;
}

// The convolution handles a stereo response: channels beyond the second pass unchanged instead of
// getting a copy of the first channel's wet signal.
TEST (ImpulseResponseStrategy, ChannelsBeyondTheSecondPassUnchanged)
{
    TempFolder temp ("kxd-ir-test");
    const auto file = writeWav (temp, "tap.wav", impulseOf (4096, 0.5f), 48000);
    ImpulseResponseStrategy ir;
    ir.prepareToPlay (48000, 512, 8);
    ASSERT_TRUE (ir.loadImpulseResponse (file));
    ir.setMix (1.0);
    ASSERT_TRUE (test_support::waitFor (
        [&]
        {
            auto buffer = noise (8, 512);
            const auto input = buffer;
            ir.process (buffer);
            return std::abs (buffer.getSample (0, 10) - 0.125 * kEighteenDecibels * input.getSample (0, 10))
                   < 1e-4;
        }));
    auto buffer = noise (8, 512);
    const auto input = buffer;
    ir.process (buffer);
    for (int ch = 2; ch < 8; ++ch)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i)) << "channel " << ch;
}
