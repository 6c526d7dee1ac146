/*
 * Tests the individual pipeline stages: the GainStage ramp, DryWetMixStage latency compensation
 * and block splitting, OversamplingWrapper naming, latency and prepared-size capping, and
 * DCBlockingFilter. The helpers build constant buffers, feed a buffer to a stage in fixed-size
 * blocks and measure RMS over a range. MixFixture wires a wet chain and a dry oversampler into one
 * mix, so two identical mixes can be compared. Factor switching and processing are wrapped in a
 * RealtimeGuard, and each test expects isRealtimeSafe to report no violation.
 */
#include "PipelineTestStages.h"
#include "dsp/pipeline/AudioPipeline.h"
#include "dsp/pipeline/DCBlockingFilter.h"
#include "dsp/pipeline/DryWetMixStage.h"
#include "dsp/pipeline/GainStage.h"
#include "dsp/pipeline/IdentityStage.h"
#include "dsp/pipeline/OversamplingWrapper.h"
#include "support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace dsp_core::audio_pipeline;
using namespace pipeline_test;

namespace
{
constexpr double kRate = 48000.0;
// Tests expect a ramp to reach (i + 1) / 480 of its way to the target at sample i.
constexpr int kRampSamples = 480; // floor (0.01 s x 48 kHz)

juce::AudioBuffer<double> constantBuffer (int channels, int samples, double value)
{
    juce::AudioBuffer<double> b (channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        juce::FloatVectorOperations::fill (b.getWritePointer (ch), value, samples);
    return b;
}

// Runs the stage over the whole buffer in blocks of blockSize.
void processInBlocks (AudioProcessingStage& stage, juce::AudioBuffer<double>& buffer, int blockSize)
{
    // Each block aliases the caller's channel pointers at an offset instead of copying, so the
    // stage writes straight into the buffer; 1000 samples in blocks of 512 go as 512 and 488.
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<double> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                         std::min (blockSize, buffer.getNumSamples() - start));
        stage.process (block);
    }
}

double rms (const juce::AudioBuffer<double>& b, int channel, int from, int to)
{
    double sum = 0.0;
    for (int i = from; i < to; ++i)
        sum += b.getSample (channel, i) * b.getSample (channel, i);
    // The RMS covers the half-open range [from, to).
    return std::sqrt (sum / (to - from));
}

// An identity wet chain at the given factor with an extra integer delay on top, inside a mix whose dry
// path has its own oversampler. Prepared at 1x, then switched the way the owner switches factors.
struct MixFixture
{
    // The wet side is an AudioPipeline holding an OversamplingWrapper around an empty pipeline,
    // registered as StageId::Oversampling, followed by a DelayStage. The dry side is an
    // OversamplingWrapper around an IdentityStage, and both start at factor index 0.
    explicit MixFixture (int extraWetDelay)
    {
        auto wet = std::make_unique<AudioPipeline>();
        auto wrapper = std::make_unique<OversamplingWrapper> (std::make_unique<AudioPipeline>(), 0);
        // The raw pointer is taken before ownership moves into the pipeline, and it stays usable
        // while mix owns the chain.
        wetWrapper = wrapper.get();
        wet->addStageById (std::move (wrapper), StageId::Oversampling);
        wet->addStage (std::make_unique<DelayStage> (extraWetDelay));
        mix = std::make_unique<DryWetMixStage> (
            std::move (wet), std::make_unique<OversamplingWrapper> (std::make_unique<IdentityStage>(), 0));
        mix->prepareToPlay (kRate, 512, 2);
    }

    // Both wrappers are set first and updateDryDelay runs last, so the dry delay is computed from
    // the latencies at the new factor.
    void switchFactor (int index)
    {
        wetWrapper->setFactorIndex (index);
        mix->getDryWrapper().setFactorIndex (index);
        mix->updateDryDelay();
    }

    std::unique_ptr<DryWetMixStage> mix;
    OversamplingWrapper* wetWrapper = nullptr;
};
} // namespace

TEST (GainStage, LeavesAudioUntouchedUntilPrepared)
{
    GainStage gain;
    // Set before prepareToPlay, and the test expects the buffer to come out unchanged.
    gain.setGainLinear (3.0);
    auto buffer = constantBuffer (2, 16, 0.5);
    gain.process (buffer);
    EXPECT_EQ (buffer.getSample (1, 15), 0.5);
}

TEST (GainStage, StartsAtZeroAndRampsLinearlyToEachNewTargetInTenMilliseconds)
{
    GainStage gain;
    gain.prepareToPlay (kRate, 1024, 2);
    // After prepare the gain sits at 0 and ramps to 2.0: sample 239 gets 2 * 240 / 480 = 1.0, and
    // sample 479 reaches 2.0.
    gain.setGainLinear (2.0);

    auto buffer = constantBuffer (2, 1024, 1.0);
    gain.process (buffer);
    for (int i : { 0, 1, 239, 478 })
    {
        EXPECT_NEAR (buffer.getSample (0, i), 2.0 * (i + 1) / kRampSamples, 1e-12) << i;
        EXPECT_EQ (buffer.getSample (1, i), buffer.getSample (0, i)) << "one factor per sample position";
    }
    EXPECT_NEAR (buffer.getSample (0, 479), 2.0, 1e-12);
    EXPECT_DOUBLE_EQ (buffer.getSample (0, 1023), 2.0);

    gain.setGainLinear (0.5);
    gain.reset(); // jumps to the target
    // The buffer is reassigned as one channel of 4 samples to check the jump from the first
    // sample.
    buffer = constantBuffer (1, 4, 1.0);
    gain.process (buffer);
    EXPECT_DOUBLE_EQ (buffer.getSample (0, 0), 0.5);
}

TEST (DryWetMixStage, NullsAtEveryOversamplingFactorAfterTheLatency)
{
    constexpr int extraDelay = 7;
    constexpr int numSamples = 4096;
    // The fixed seed 7 gives the same noise on every run.
    const auto input = noiseBuffer (2, numSamples, 0.5, 7);

    for (int index = 0; index < OversamplingWrapper::kNumFactors; ++index)
    {
        SCOPED_TRACE ("factor index " + std::to_string (index));
        // Two identical fixtures: one stays at its default fully wet mix and the other is made
        // fully dry, so the two outputs should null.
        MixFixture wetOnly (extraDelay), dryOnly (extraDelay);
        {
            test_support::RealtimeGuard guard;
            wetOnly.switchFactor (index);
            dryOnly.switchFactor (index);
            EXPECT_TRUE (test_support::isRealtimeSafe (guard)) << "switching the factor";
        }
        // The dry oversampler matches the wet wrapper's latency, so only the DelayStage's 7
        // samples remain for the dry delay to cover.
        EXPECT_EQ (wetOnly.mix->getDryDelay(), extraDelay);
        const int latency = wetOnly.mix->getLatencySamples();
        EXPECT_EQ (latency, extraDelay + (int) wetOnly.wetWrapper->getLatencySamples());

        // setMix followed by reset makes the mix fully dry from the first sample, with no ramp.
        dryOnly.mix->setMix (0.0);
        dryOnly.mix->reset();

        auto wet = input, dry = input;
        {
            test_support::RealtimeGuard guard;
            processInBlocks (*wetOnly.mix, wet, 512);
            processInBlocks (*dryOnly.mix, dry, 512);
            EXPECT_TRUE (test_support::isRealtimeSafe (guard)) << "processing";
        }

        double maxDifference = 0.0;
        // Samples before the latency are skipped; the wet output there is still the delay's
        // initial silence.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = latency; i < numSamples; ++i)
                maxDifference =
                    std::max (maxDifference, std::abs (wet.getSample (ch, i) - dry.getSample (ch, i)));
        // A difference under 1e-9 means both paths pass through the same filters and the same
        // integer delay.
        EXPECT_LT (maxDifference, 1e-9);
        // The paths carry the signal, not silence.
        EXPECT_GT (rms (wet, 0, latency, numSamples), 0.2);
    }
}

TEST (DryWetMixStage, MixOfOneIsTheWetPathAndMixChangesRampOverTenMilliseconds)
{
    auto wetGain = std::make_unique<GainStage>(); // gain 0: the wet path is silent
    DryWetMixStage mix (std::move (wetGain),
                        std::make_unique<OversamplingWrapper> (std::make_unique<IdentityStage>(), 0));
    mix.prepareToPlay (kRate, 1024, 2);
    // The name is DryWetMix around the wet stage's name; the dry wrapper does not appear.
    EXPECT_EQ (mix.getName(), "DryWetMix(Gain)");

    auto buffer = constantBuffer (2, 1024, 1.0);
    mix.process (buffer);
    EXPECT_EQ (buffer.getSample (0, 10), 0.0) << "prepared fully wet";

    // Jump to fully dry, then ask for fully wet, so the next block ramps from dry to wet: sample
    // 100 is 1 - 101 / 480 ≈ 0.790, since the wet path is silent.
    mix.setMix (0.0);
    mix.reset();
    mix.setMix (1.0);
    buffer = constantBuffer (2, 1024, 1.0);
    mix.process (buffer);
    for (int i : { 0, 100, 478 })
        EXPECT_NEAR (buffer.getSample (1, i), 1.0 - (i + 1.0) / kRampSamples, 1e-12) << i;
    EXPECT_NEAR (buffer.getSample (0, 479), 0.0, 1e-12);
}

TEST (DryWetMixStage, DryDelayCoversOnlyTheWetChainsExtraLatencyWithinTheRing)
{
    struct Case
    {
        int wetLatency, dryFactorIndex, expectedReturn, expectedDelay;
    };
    // Wet latencies 0 and 12 are matched exactly, while 5000 is clipped to 1023 in both the return
    // value and the applied delay.
    for (const auto& c : { Case { 0, 0, 0, 0 }, Case { 12, 0, 12, 12 }, Case { 5000, 0, 1023, 1023 } })
    {
        DryWetMixStage mix (std::make_unique<ProbeStage> ("W", c.wetLatency),
                            std::make_unique<OversamplingWrapper> (std::make_unique<IdentityStage>(), 0));
        mix.prepareToPlay (kRate, 256, 2);
        EXPECT_EQ (mix.updateDryDelay(), c.expectedReturn);
        EXPECT_EQ (mix.getDryDelay(), c.expectedDelay);
    }

    // A dry path slower than the wet one reports the negative difference and does not delay.
    DryWetMixStage mix (std::make_unique<ProbeStage> ("W", 0),
                        std::make_unique<OversamplingWrapper> (std::make_unique<IdentityStage>(), 0));
    mix.prepareToPlay (kRate, 256, 2);
    // Index 4 gives the dry path resampling latency while the wet probe reports 0.
    mix.getDryWrapper().setFactorIndex (4);
    const int dryLatency = mix.getDryWrapper().getLatencySamples();
    ASSERT_GT (dryLatency, 0);
    // The return value is wet latency minus dry latency, here negative, and the applied delay
    // stays 0.
    EXPECT_EQ (mix.updateDryDelay(), -dryLatency);
    EXPECT_EQ (mix.getDryDelay(), 0);
}

TEST (DryWetMixStage, SplitsBlocksLongerThanPreparedSoNoStageSeesMore)
{
    auto probe = std::make_unique<ProbeStage> ("P", 0, 2.0);
    auto* probePtr = probe.get();
    // Index 2 is 4x, and the dry wrapper is given the same index.
    auto wrapper = std::make_unique<OversamplingWrapper> (std::move (probe), 2);
    DryWetMixStage mix (std::move (wrapper),
                        std::make_unique<OversamplingWrapper> (std::make_unique<IdentityStage>(), 2));
    // Prepared for 64-sample blocks, so the probe inside the 4x wrapper should never see more than
    // 256 samples.
    mix.prepareToPlay (kRate, 64, 2);
    mix.setMix (0.5);

    auto longBlock = noiseBuffer (2, 1000);
    auto inSmallBlocks = longBlock;
    {
        test_support::RealtimeGuard guard;
        mix.process (longBlock);
        EXPECT_TRUE (test_support::isRealtimeSafe (guard));
    }
    EXPECT_EQ (probePtr->largestBlockSeen, 64 * 4);

    // Prepared again so the second run starts from the same state as the first; the test then
    // expects bit-equal output.
    mix.prepareToPlay (kRate, 64, 2);
    mix.setMix (0.5);
    processInBlocks (mix, inSmallBlocks, 64);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ (longBlock.getSample (1, i), inSmallBlocks.getSample (1, i)) << i;
}

TEST (OversamplingWrapper, NamesLatencyAndInnerPreparationFollowTheFactor)
{
    auto probe = std::make_unique<ProbeStage> ("P", 8);
    auto* probePtr = probe.get();
    OversamplingWrapper wrapper (std::move (probe), 0);
    wrapper.prepareToPlay (44100.0, 256, 2);

    EXPECT_EQ (wrapper.getName(), "1x(P)");
    // At 1x the wrapper reports the inner stage's 8 samples unchanged.
    EXPECT_EQ (wrapper.getLatencySamples(), 8);
    EXPECT_EQ (probePtr->preparedRate, 44100.0);

    // At 4x the inner stage is re-prepared at four times the rate and the block size.
    wrapper.setFactorIndex (2);
    EXPECT_EQ (wrapper.getName(), "4x(P)");
    EXPECT_EQ (probePtr->preparedRate, 4 * 44100.0);
    EXPECT_EQ (probePtr->preparedBlock, 4 * 256);
    EXPECT_EQ (probePtr->preparedChannels, 2);

    // The reference has 2 channels and 2 half-band stages (4x) with polyphase IIR filters, maximum
    // quality and non-integer latency. The wrapper is expected to add the inner latency converted
    // to base-rate samples: 8 / 4 = 2.
    juce::dsp::Oversampling<double> reference (
        2, 2, juce::dsp::Oversampling<double>::filterHalfBandPolyphaseIIR, true, false);
    EXPECT_EQ (wrapper.getLatencySamples(), (int) reference.getLatencyInSamples() + 8 / 4);

    const int prepares = probePtr->prepareCalls;
    wrapper.setFactorIndex (2);
    EXPECT_EQ (probePtr->prepareCalls, prepares) << "an unchanged index re-prepares nothing";

    auto buffer = noiseBuffer (2, 256);
    // 256 base-rate samples become 1024 at 4x.
    wrapper.process (buffer);
    EXPECT_EQ (probePtr->largestBlockSeen, 1024);
}

// A host may prepare for 65536-sample blocks (or 0): the oversamplers and the inner stage are
// prepared for at most kMaxPreparedBlockSize samples, longer blocks arrive in chunks, and no block
// allocates.
TEST (OversamplingWrapper, PreparedBlockIsCappedAndLongBlocksArriveInChunks)
{
    struct Case
    {
        int hostBlock, expectedBase;
    };
    // Cases: a 65536 host block is capped at kMaxPreparedBlockSize, 0 becomes 1, and 300 is kept.
    // Factor index 4 prepares the inner stage for 16 times that base.
    for (const auto c :
         { Case { 65536, OversamplingWrapper::kMaxPreparedBlockSize }, Case { 0, 1 }, Case { 300, 300 } })
    {
        SCOPED_TRACE (c.hostBlock);
        auto probe = std::make_unique<ProbeStage> ("P");
        auto* probePtr = probe.get();
        OversamplingWrapper wrapper (std::move (probe), 4);
        wrapper.prepareToPlay (48000.0, c.hostBlock, 8);
        EXPECT_EQ (probePtr->preparedBlock, 16 * c.expectedBase);

        // 10000 samples in one call exceed every prepared size, so the wrapper has to chunk them.
        auto buffer = noiseBuffer (8, 10000);
        test_support::RealtimeGuard guard;
        wrapper.process (buffer);
        EXPECT_TRUE (test_support::isRealtimeSafe (guard));
        EXPECT_LE (probePtr->largestBlockSeen, 16 * c.expectedBase);
    }
}

TEST (OversamplingWrapper, PassesBandLimitedAudioAtEveryFactor)
{
    for (int index = 0; index < OversamplingWrapper::kNumFactors; ++index)
    {
        OversamplingWrapper wrapper (std::make_unique<IdentityStage>(), index);
        wrapper.prepareToPlay (kRate, 512, 2);
        auto buffer = sineBuffer (2, 8192, 1000.0, kRate);
        processInBlocks (wrapper, buffer, 512);
        // A 0.5-amplitude sine has an RMS of 0.5 / sqrt (2) ≈ 0.354, measured over the second half
        // after the filters settle.
        EXPECT_NEAR (rms (buffer, 1, 4096, 8192), 0.5 / std::sqrt (2.0), 0.005) << index;
    }
}

TEST (DCBlockingFilter, RemovesAnOffsetAndPassesOneKilohertz)
{
    // The 5.0 is the cutoff in Hz, as the b0 formula below uses it with the sample rate.
    DCBlockingFilter filter (5.0);
    filter.prepareToPlay (kRate, 512, 2);
    EXPECT_EQ (filter.getName(), "DCBlockingFilter");

    // 96000 samples is two seconds of constant offset.
    auto offset = constantBuffer (2, 96000, 0.5);
    processInBlocks (filter, offset, 512);
    EXPECT_LT (std::abs (offset.getSample (0, 95999)), 1e-6);
    EXPECT_LT (std::abs (offset.getSample (1, 95999)), 1e-6);

    filter.reset();
    auto sine = sineBuffer (2, 48000, 1000.0, kRate);
    const auto original = sine;
    processInBlocks (filter, sine, 512);
    double maxError = 0.0;
    // Only the second half-second is compared, so the start-up transient is left out.
    for (int i = 24000; i < 48000; ++i)
        maxError = std::max (maxError, std::abs (sine.getSample (0, i) - original.getSample (0, i)));
    EXPECT_LT (maxError, 0.5 * 0.01); // within 1 % of the amplitude, phase included

    // When disabled the filter passes audio unchanged.
    filter.setEnabled (false);
    auto untouched = constantBuffer (2, 64, 0.5);
    filter.process (untouched);
    EXPECT_EQ (untouched.getSample (0, 63), 0.5);
}

TEST (DCBlockingFilter, AChannelThatJoinsStartsFromClearStateEvenWhileDisabled)
{
    DCBlockingFilter filter (5.0);
    filter.prepareToPlay (kRate, 512, 2);

    // 4800 samples (0.1 s) of DC charge both channels' states.
    auto charged = constantBuffer (2, 4800, 1.0);
    processInBlocks (filter, charged, 512); // both filters now hold a large state

    filter.setEnabled (false);
    auto mono = constantBuffer (1, 16, 1.0);
    {
        test_support::RealtimeGuard guard;
        filter.process (mono); // channel 1 leaves
        EXPECT_TRUE (test_support::isRealtimeSafe (guard));
    }

    filter.setEnabled (true);
    auto stereo = constantBuffer (2, 1, 1.0);
    filter.process (stereo); // channel 1 rejoins
    // A first-order high-pass with zero state maps a first input of 1 to b0 = 1 / (tan (pi * 5 /
    // 48000) + 1) ≈ 0.99967.
    const double b0 = 1.0 / (std::tan (juce::MathConstants<double>::pi * 5.0 / kRate) + 1.0);
    EXPECT_NEAR (stereo.getSample (1, 0), b0, 1e-12) << "fresh filter";
    // Channel 0 was charged by the DC run, so its output has decayed well below that of a fresh
    // filter.
    EXPECT_LT (stereo.getSample (0, 0), 0.7) << "channel 0 kept its state";

    // More channels than the filters cover: the extra ones pass untouched, nothing is written outside.
    auto wide = constantBuffer (10, 32, 1.0);
    filter.process (wide);
    // Channel 7 is filtered but channel 9 passes through unchanged.
    EXPECT_EQ (wide.getSample (9, 31), 1.0);
    EXPECT_NE (wide.getSample (7, 31), 1.0);
}
