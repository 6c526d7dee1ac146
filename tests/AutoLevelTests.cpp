/*
 * Tests the automatic levelling pair that share one AutoGainState. AutoSquashStage scales each
 * block toward state.targetLevel and records the per-sample gain in state.gainBuffer.
 * AutoRestoreStage, run afterwards on the same buffer, brings the samples back to the input,
 * within 1e-12 in these tests. prepare sets the state and readies both stages for 48 kHz stereo in
 * 480-sample blocks, and sineBlock feeds a continuous sine, so block counts read as time in 10 ms
 * steps.
 */
#include "dsp/pipeline/AutoRestoreStage.h"
#include "dsp/pipeline/AutoSquashStage.h"
#include "support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace dsp_core::audio_pipeline;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 480; // 10 ms

class AutoLevelTest : public ::testing::Test
{
protected:
    void prepare (bool enabled)
    {
        state.enabled = enabled;
        state.targetLevel = 0.9;
        squash.prepareToPlay (kRate, kBlock, 2);
        restore.prepareToPlay (kRate, kBlock, 2);
    }

    // A block of a 1 kHz sine of the given peak, continuing the phase of the previous block.
    juce::AudioBuffer<double> sineBlock (double peak)
    {
        juce::AudioBuffer<double> b (2, kBlock);
        for (int i = 0; i < kBlock; ++i, ++position)
        {
            const double x = peak * std::sin (2.0 * std::numbers::pi * 1000.0 * position / kRate);
            b.setSample (0, i, x);
            b.setSample (1, i, -x);
        }
        return b;
    }

    // Largest absolute sample over both channels.
    double peakOf (const juce::AudioBuffer<double>& b) { return b.getMagnitude (0, b.getNumSamples()); }

    AutoGainState state;
    AutoSquashStage squash { &state };
    AutoRestoreStage restore { &state };
    long position = 0;
};
} // namespace

TEST_F (AutoLevelTest, OffLeavesAudioUnchanged)
{
    prepare (false);
    for (int block = 0; block < 20; ++block)
    {
        // Input peaks climb from 0.1 to 0.86 over the 20 blocks; with levelling off, neither stage
        // may change a sample.
        auto buffer = sineBlock (0.1 + 0.04 * block);
        const auto input = buffer;
        squash.process (buffer);
        EXPECT_EQ (peakOf (buffer), peakOf (input));
        restore.process (buffer);
        for (int i = 0; i < kBlock; ++i)
            ASSERT_EQ (buffer.getSample (0, i), input.getSample (0, i));
    }
}

TEST_F (AutoLevelTest, SteadySineIsLevelledToTheTargetAndRestored)
{
    prepare (true);
    for (int block = 0; block < 50; ++block)
    {
        auto buffer = sineBlock (0.1);
        const auto input = buffer;
        squash.process (buffer);
        // From block 30, 300 ms in, the gain has settled at 0.9 / 0.1 = 9, so the output peak sits
        // at the 0.9 target.
        if (block >= 30)
        {
            EXPECT_NEAR (peakOf (buffer), 0.9, 0.01) << block;
        }
        restore.process (buffer);
        // Restoring is exact on every block, including those where the gain is still moving.
        for (int i = 0; i < kBlock; ++i)
            ASSERT_NEAR (buffer.getSample (1, i), input.getSample (1, i), 1e-12);
    }
}

TEST_F (AutoLevelTest, TransientCutsAtOnceAndRecoversAfterHold)
{
    prepare (true);
    for (int block = 0; block < 30; ++block)
    {
        auto b = sineBlock (0.1);
        squash.process (b);
    }
    const double settledGain = state.currentGain;
    EXPECT_NEAR (settledGain, 9.0, 0.2);

    auto loud = sineBlock (0.8);
    squash.process (loud);
    const double* g = state.gainBuffer.getReadPointer (0);
    for (int i = 1; i < kBlock; ++i)
        EXPECT_LE (g[i], g[i - 1] + 1e-12) << "the gain never rises while the level climbs";
    // After the eightfold jump the gain falls within the block to 0.9 / 0.8 = 1.125.
    EXPECT_NEAR (state.currentGain, 0.9 / 0.8, 0.05);
    // After the detector's 0.5 ms attack the loud part is levelled too.
    EXPECT_NEAR (loud.getMagnitude (kBlock / 2, kBlock / 2), 0.9, 0.06);
    const double afterTransient = state.currentGain;

    // Back to the quiet signal: held for 40 ms, then released.
    auto quiet = sineBlock (0.1);
    squash.process (quiet);
    auto quiet2 = sineBlock (0.1);
    squash.process (quiet2);
    auto quiet3 = sineBlock (0.1);
    squash.process (quiet3); // 30 ms after the transient
    // Three quiet blocks are 30 ms, inside the 40 ms hold, so the gain has not moved.
    EXPECT_NEAR (state.currentGain, afterTransient, 1e-9);
    for (int block = 0; block < 20; ++block)
    {
        auto b = sineBlock (0.1);
        squash.process (b);
    }
    // Another 200 ms of quiet lets the release take the gain above 2.25.
    EXPECT_GT (state.currentGain, 2.0 * afterTransient);
}

TEST_F (AutoLevelTest, BelowThresholdGetsUnityGain)
{
    prepare (true);
    for (int block = 0; block < 20; ++block)
    {
        // A peak of 0.0005 lies under the levelling threshold, so the samples pass through
        // unchanged.
        auto buffer = sineBlock (0.0005);
        const auto input = buffer;
        squash.process (buffer);
        for (int i = 0; i < kBlock; ++i)
            ASSERT_EQ (buffer.getSample (0, i), input.getSample (0, i));
    }
}

TEST_F (AutoLevelTest, SwitchingOnFadesTheLevellingInOverTwentyMilliseconds)
{
    prepare (false);
    state.enabled = true;
    auto first = sineBlock (0.1);
    squash.process (first);
    // A 20 ms ramp at 48 kHz is 960 samples, so one block reaches 0.5 and a second reaches 1.0;
    // switching off steps back down by the same 0.5 per block.
    EXPECT_NEAR (state.enableAmount, 0.5, 1e-9); // 480 of 960 ramp samples
    auto second = sineBlock (0.1);
    squash.process (second);
    EXPECT_DOUBLE_EQ (state.enableAmount, 1.0);
    state.enabled = false;
    auto third = sineBlock (0.1);
    squash.process (third);
    EXPECT_NEAR (state.enableAmount, 0.5, 1e-9);
}

TEST_F (AutoLevelTest, LongBlocksGrowTheGainBufferAndShortOnesAllocateNothing)
{
    prepare (true);
    juce::AudioBuffer<double> longBlock (2, 4 * kBlock);
    longBlock.clear();
    // The 1920-sample block is four times the prepared size; the single 0.5 impulse at sample 1440
    // must come back untouched after restore.
    longBlock.setSample (0, 3 * kBlock, 0.5);
    squash.process (longBlock);
    EXPECT_GE (state.gainBuffer.getNumSamples(), 4 * kBlock);
    restore.process (longBlock);
    EXPECT_NEAR (longBlock.getSample (0, 3 * kBlock), 0.5, 1e-12);

    auto buffer = sineBlock (0.3);
    // Once the buffer has grown, a normal block must pass through both stages without allocating
    // or locking.
    test_support::RealtimeGuard guard;
    squash.process (buffer);
    restore.process (buffer);
    EXPECT_TRUE (test_support::isRealtimeSafe (guard));
}

TEST (AutoGainState, CoefficientsFallBackToDefaultRate)
{
    AutoGainState a, b;
    a.updateCoefficients (0.0);
    b.updateCoefficients (44100.0);
    EXPECT_DOUBLE_EQ (a.attackCoefficient, b.attackCoefficient);
    // A rate of 0 falls back to 44.1 kHz for the derived values: a 40 ms hold is 0.04 × 44100 =
    // 1764 samples and a 20 ms ramp is 882, while sampleRate keeps the 0 passed in.
    EXPECT_EQ (a.holdSamples, 1764);
    EXPECT_EQ (a.rampSamples, 882);
    EXPECT_DOUBLE_EQ (a.sampleRate, 0.0);
}
