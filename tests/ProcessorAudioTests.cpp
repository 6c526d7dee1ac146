/*
 * Tests of the processor's audio path. Each test builds a PluginAudioProcessor inside the
 * fixture's private home folder, prepares it and feeds it sine blocks. The tests check which bus
 * layouts are accepted, the crossfade from the dry input on the first block after each
 * preparation, and how play-head fields are read, with defaults for anything missing. They also
 * cover when side-chain capture starts and stops, latency reports on oversampling changes,
 * agreement between float and double processing, realtime safety across factor switches, and a
 * switch requested from another thread. An oversampling request only reaches the stages at the
 * start of a later block, so checks of stage factors come after a processBlock call.
 */
#include "dsp/pipeline/DryWetMixStage.h"
#include "dsp/pipeline/GainStage.h"
#include "dsp/pipeline/OversamplingWrapper.h"
#include "plugin/PluginAudioProcessor.h"
#include "support/ProcessorDriver.h"
#include "support/RealtimeGuard.h"
#include "support/ScopedHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using Set = juce::AudioChannelSet;

// Writes one sine into every channel, stepping 0.031 rad per sample with a 0.7 rad phase shift per
// channel. Passing the samples already written as offset continues the wave: a 256-sample block
// started at offset 256 picks up exactly where the block at offset 0 ended.
template <typename Sample>
void fillSine (juce::AudioBuffer<Sample>& buffer, int offset, double amplitude = 0.8)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i,
                              static_cast<Sample> (amplitude * std::sin (0.031 * (i + offset) + 0.7 * ch)));
}

// Stops at the first NaN or infinity in any channel. A buffer with no channels or no samples
// counts as finite.
template <typename Sample>
bool everySampleFinite (const juce::AudioBuffer<Sample>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (!std::isfinite (buffer.getSample (ch, i)))
                return false;
    return true;
}

using test_support::setParameter;

// Counts only the notifications whose details flag a latency change. Parameter notifications are
// ignored.
struct LatencyListener : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.latencyChanged)
            ++latencyChanges;
    }
    int latencyChanges = 0;
};

// The test sets the reported position directly. An empty optional stands for a host that reports
// no position for that block.
class TestPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return position; }
    juce::Optional<PositionInfo> position;
};

// Every test gets its own home folder, so preference and preset files never carry over between
// tests. midi stays empty and is passed to each processBlock.
class ProcessorAudio : public ::testing::Test
{
protected:
    test_support::ScopedHome home;
    juce::MidiBuffer midi;
};
} // namespace

// Input bus 0 is the main input and bus 1 the side chain. A layout is accepted only when the main
// input matches the output in mono or stereo, and the side chain is disabled, mono or stereo.
TEST_F (ProcessorAudio, BusLayoutsAreAcceptedOrRefused)
{
    PluginAudioProcessor processor;
    struct Case
    {
        const char* name;
        Set input, sidechain, output;
        bool accepted;
    };
    const Case cases[] = {
        { "stereo, side-chain off", Set::stereo(), Set::disabled(), Set::stereo(), true },
        { "mono, side-chain off", Set::mono(), Set::disabled(), Set::mono(), true },
        { "mono in, stereo out", Set::mono(), Set::disabled(), Set::stereo(), false },
        { "stereo in, mono out", Set::stereo(), Set::disabled(), Set::mono(), false },
        { "quad", Set::quadraphonic(), Set::disabled(), Set::quadraphonic(), false },
        { "stereo, mono side-chain", Set::stereo(), Set::mono(), Set::stereo(), true },
        { "mono, stereo side-chain", Set::mono(), Set::stereo(), Set::mono(), true },
        { "stereo, 5.1 side-chain", Set::stereo(), Set::create5point1(), Set::stereo(), false },
    };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses = { c.input, c.sidechain };
        layout.outputBuses = { c.output };
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted) << c.name;
    }
}

TEST_F (ProcessorAudio, TheFirstBlockAfterPreparationFadesFromTheInputToTheProcessedSignal)
{
    // With the output gain at its floor (-36 dB) the processed signal stays below 0.016 of full scale,
    // so the fade shows: sample i of the first block is (1 - i/n) times the input plus at most
    // i/n of that.
    struct Case
    {
        int preparedBlock, firstBlock;
    };
    // The three cases give a first block equal to, shorter than and longer than the prepared size.
    for (const auto& c : { Case { 256, 256 }, Case { 256, 100 }, Case { 64, 256 } })
    {
        SCOPED_TRACE (juce::String (c.preparedBlock) + " prepared, first block "
                      + juce::String (c.firstBlock));
        PluginAudioProcessor processor;
        setParameter (processor, "outputGain", -36.0f);
        processor.prepareToPlay (48000.0, c.preparedBlock);

        juce::AudioBuffer<double> buffer (2, c.firstBlock);
        fillSine (buffer, 0);
        const juce::AudioBuffer<double> input (buffer);
        processor.processBlock (buffer, midi);

        // A block longer than prepared is faded over the prepared part only.
        const int fadeLength = std::min (c.preparedBlock, c.firstBlock);
        // Sample 0 has a wet weight of 0, so it must equal the input exactly.
        EXPECT_EQ (buffer.getSample (0, 0), input.getSample (0, 0));
        EXPECT_EQ (buffer.getSample (1, 0), input.getSample (1, 0));
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < c.firstBlock; ++i)
            {
                // Worked case: prepared 256, first block 100 gives a fadeLength of 100. Sample 50
                // then has wet 0.5, an expected value of half the input, and a tolerance of 0.008
                // plus rounding.
                const double wet = i < fadeLength ? (double) i / fadeLength : 1.0;
                const double expected = (1.0 - wet) * input.getSample (ch, i);
                ASSERT_NEAR (buffer.getSample (ch, i), expected, 0.016 * wet + 1e-12) << ch << " " << i;
            }

        fillSine (buffer, c.firstBlock);
        processor.processBlock (buffer, midi);
        // The second block is fully wet, so its whole peak stays under the -36 dB bound.
        EXPECT_LT (buffer.getMagnitude (0, c.firstBlock), 0.016);

        // Each preparation starts another faded block.
        processor.prepareToPlay (48000.0, c.preparedBlock);
        fillSine (buffer, 0);
        processor.processBlock (buffer, midi);
        // Sample 0 is exact again, which shows the fade restarted after the new preparation.
        EXPECT_EQ (buffer.getSample (0, 0), input.getSample (0, 0));
    }
}

// With no play head at all, the processor reports 120 BPM, position 0 and a stopped transport.
TEST_F (ProcessorAudio, ThePlayHeadGivesTempoPositionAndTransportWithDefaultsForWhatIsMissing)
{
    PluginAudioProcessor processor;
    processor.prepareToPlay (48000.0, 128);
    juce::AudioBuffer<double> buffer (2, 128);

    buffer.clear();
    processor.processBlock (buffer, midi); // no play head at all
    EXPECT_EQ (processor.getHostBpm(), 120.0);
    EXPECT_EQ (processor.getHostPpqPosition(), 0.0);
    EXPECT_FALSE (processor.isHostPlaying());

    TestPlayHead playHead;
    // The play head is read during processBlock, so the host values change only once a block has
    // run.
    processor.setPlayHead (&playHead);
    juce::AudioPlayHead::PositionInfo full;
    full.setBpm (90.0);
    full.setPpqPosition (16.5);
    full.setIsPlaying (true);
    playHead.position = full;
    processor.processBlock (buffer, midi);
    EXPECT_EQ (processor.getHostBpm(), 90.0);
    EXPECT_EQ (processor.getHostPpqPosition(), 16.5);
    EXPECT_TRUE (processor.isHostPlaying());

    // A play head with no position keeps the last block's values.
    playHead.position = {};
    processor.processBlock (buffer, midi);
    EXPECT_EQ (processor.getHostBpm(), 90.0);
    EXPECT_EQ (processor.getHostPpqPosition(), 16.5);

    // A position without tempo or musical position gives the defaults for that block.
    juce::AudioPlayHead::PositionInfo bare;
    bare.setIsPlaying (false);
    playHead.position = bare;
    processor.processBlock (buffer, midi);
    EXPECT_EQ (processor.getHostBpm(), 120.0);
    EXPECT_EQ (processor.getHostPpqPosition(), 0.0);
    EXPECT_FALSE (processor.isHostPlaying());
    // Detached before playHead goes out of scope, because setPlayHead keeps only the pointer.
    processor.setPlayHead (nullptr);
}

TEST_F (ProcessorAudio, TheSidechainIsCapturedFromTheSecondBlockAfterItIsChosen)
{
    PluginAudioProcessor processor;
    auto layout = processor.getBusesLayout();
    // Enabling input bus 1 as stereo makes the processor expect four input channels.
    layout.inputBuses.getReference (1) = Set::stereo();
    ASSERT_TRUE (processor.setBusesLayout (layout));
    // This selects the side chain as the envelope input of automation slot 1.
    setParameter (processor, "slot1_env_input", 2.0f); // "Sidechain"
    processor.prepareToPlay (48000.0, 128);

    juce::AudioBuffer<float> buffer (4, 128); // main pair, then the side-chain pair
    fillSine (buffer, 0);
    processor.processBlock (buffer, midi);
    // The block that runs right after the choice captures nothing; capture begins on the following
    // block.
    EXPECT_EQ (processor.getSidechainCaptureCount(), 0);
    processor.processBlock (buffer, midi);
    EXPECT_EQ (processor.getSidechainCaptureCount(), 1);

    setParameter (processor, "slot1_env_input", 1.0f); // "Main": one more capture, then none
    processor.processBlock (buffer, midi);
    processor.processBlock (buffer, midi);
    // The switch back to the main input also takes effect one block late, so the count stops at 2.
    EXPECT_EQ (processor.getSidechainCaptureCount(), 2);
}

TEST_F (ProcessorAudio, TheLatencyIsReportedOncePerOversamplingChange)
{
    PluginAudioProcessor processor;
    LatencyListener listener;
    // The listener is attached before preparation, so any latency notification sent by
    // prepareToPlay is already in changesAfterPrepare.
    processor.addListener (&listener);
    processor.prepareToPlay (48000.0, 256);
    const int latencyAt1x = processor.getLatencySamples();
    const int changesAfterPrepare = listener.latencyChanges;

    processor.setOversamplingIndex (2);
    // The new latency is reported at once, before any block runs.
    EXPECT_EQ (listener.latencyChanges, changesAfterPrepare + 1);
    EXPECT_GT (processor.getLatencySamples(), latencyAt1x);
    // Asking for the index already in use sends no second notification.
    processor.setOversamplingIndex (2);
    EXPECT_EQ (listener.latencyChanges, changesAfterPrepare + 1);

    // The reported figure is the chain's once the audio thread has switched.
    juce::AudioBuffer<double> buffer (2, 256);
    fillSine (buffer, 0);
    processor.processBlock (buffer, midi);
    const auto& stages = processor.getStages();
    EXPECT_EQ (stages.oversampling->getFactorIndex(), 2);
    EXPECT_EQ (stages.dryWetMix->getDryWrapper().getFactorIndex(), 2);
    // Both the oversampling stage and the dry path's wrapper run at the new factor, and the
    // reported latency equals the pipeline's own figure.
    EXPECT_EQ (processor.getLatencySamples(), processor.getPipeline().getLatencySamples());

    processor.setOversamplingIndex (0);
    EXPECT_EQ (listener.latencyChanges, changesAfterPrepare + 2);
    // Returning to index 0 restores the latency measured at 1x.
    EXPECT_EQ (processor.getLatencySamples(), latencyAt1x);
    processor.removeListener (&listener);
}

TEST_F (ProcessorAudio, SingleAndDoublePrecisionGiveTheSameOutput)
{
    // Index 0 runs without oversampling, and index 2 runs through the oversampling filters.
    for (int index : { 0, 2 })
    {
        SCOPED_TRACE ("oversampling index " + juce::String (index));
        PluginAudioProcessor singleProcessor, doubleProcessor;
        for (auto* p : { &singleProcessor, &doubleProcessor })
        {
            p->setOversamplingIndex (index);
            p->prepareToPlay (48000.0, 256);
        }

        // Eight blocks carry the filter state well past the faded first block.
        for (int block = 0; block < 8; ++block)
        {
            juce::AudioBuffer<float> floats (2, 256);
            fillSine (floats, block * 256);
            juce::AudioBuffer<double> doubles (2, 256);
            // The floats are widened to double, so both processors start from identical values.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    doubles.setSample (ch, i, floats.getSample (ch, i)); // the same input values

            singleProcessor.processBlock (floats, midi);
            doubleProcessor.processBlock (doubles, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    ASSERT_NEAR (floats.getSample (ch, i), doubles.getSample (ch, i),
                                 1e-6 + 1e-6 * std::abs (doubles.getSample (ch, i)))
                        << "block " << block << " channel " << ch << " sample " << i;
        }
    }
}

TEST_F (ProcessorAudio, ProcessingIsRealtimeSafeIncludingAnOversamplingSwitch)
{
    PluginAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> floats (2, 256);
    juce::AudioBuffer<double> doubles (2, 256);
    fillSine (floats, 0);
    fillSine (doubles, 0);
    // One block of each precision runs before any guard is in place.
    processor.processBlock (floats, midi);
    processor.processBlock (doubles, midi);

    // The order moves the factor both up and down, and covers both ends, 0 and 4.
    for (int index : { 3, 1, 4, 0 })
    {
        processor.setOversamplingIndex (index); // taken in at the next block start
        // The guard is created after the request, so it covers only block processing, where the
        // switch itself is taken in.
        test_support::RealtimeGuard guard;
        processor.processBlock (floats, midi);
        processor.processBlock (doubles, midi);
        // A shorter block than prepared.
        juce::AudioBuffer<float> shortBlock (floats.getArrayOfWritePointers(), 2, 100);
        processor.processBlock (shortBlock, midi);
        EXPECT_TRUE (test_support::isRealtimeSafe (guard)) << "index " << index;
    }
}

// An audio thread runs blocks continuously while this thread requests 40 changes that cycle
// through indices 0 to 4.
TEST_F (ProcessorAudio, AnOversamplingChangeFromAnotherThreadWhileBlocksRun)
{
    PluginAudioProcessor processor;
    processor.prepareToPlay (48000.0, 128);

    std::atomic<bool> stop { false };
    std::atomic<bool> finite { true };
    std::atomic<int> blocks { 0 };
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<double> buffer (2, 128);
            juce::MidiBuffer audioMidi;
            int offset = 0;
            while (!stop.load())
            {
                fillSine (buffer, offset);
                offset += 128;
                processor.processBlock (buffer, audioMidi);
                // finite is written only by the audio thread and read after join.
                if (!everySampleFinite (buffer))
                    finite = false;
                ++blocks;
            }
        });

    for (int change = 0; change < 40; ++change)
    {
        const int before = blocks.load();
        processor.setOversamplingIndex (change % 5);
        // The test waits for two more blocks, because the block in flight when the request arrives
        // may have started before it.
        while (blocks.load() < before + 2)
            std::this_thread::yield();
    }
    stop = true;
    audio.join();
    EXPECT_TRUE (finite.load());

    // The last request is applied at the next block start.
    juce::AudioBuffer<double> buffer (2, 128);
    fillSine (buffer, 0);
    processor.processBlock (buffer, midi);
    // The last change is number 39, and 39 % 5 gives index 4.
    EXPECT_EQ (processor.getStages().oversampling->getFactorIndex(), 39 % 5);
    EXPECT_EQ (processor.getStages().dryWetMix->getDryWrapper().getFactorIndex(), 39 % 5);
}
