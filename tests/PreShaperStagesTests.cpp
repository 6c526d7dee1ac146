/*
 * Checks three stages that sit before the shaper. Each stage is driven the same way: configure it,
 * call prepareToPlay with a rate, block size and channel count, then process buffers in place.
 * BiasStage adds a DC offset, and changes to that offset glide over 480 samples at 48 kHz.
 * SurgeStage pulls over-range samples toward ±1, using one envelope for positive peaks and another
 * for negative ones. SignalRangeTap leaves audio untouched and publishes each window's min and max
 * into a shared SignalRange, bumping its updateCounter per processed block.
 */
#include "PipelineTestStages.h"
#include "dsp/pipeline/BiasStage.h"
#include "dsp/pipeline/SignalRangeTap.h"
#include "dsp/pipeline/SurgeStage.h"
#include "support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace dsp_core::audio_pipeline;

namespace
{
// The sample rate most cases use; the 480-sample bias glide and the 4800-sample range window are
// counted at this rate.
constexpr double kRate = 48000.0;

// Returns a channels × samples buffer with every sample set to value, so each expected output
// follows from one constant.
juce::AudioBuffer<double> filled (int channels, int samples, double value)
{
    juce::AudioBuffer<double> b (channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        juce::FloatVectorOperations::fill (b.getWritePointer (ch), value, samples);
    return b;
}

// The blend weight the surge expectations assume, (1 − e²)⁸. It is 1 at envelope 0, where the
// input passes whole, and 0 at envelope 1, where the output sits at ±1; the output is (1 − w)·1 +
// w·input.
double surgeWeight (double envelope)
{
    return std::pow (1.0 - envelope * envelope, 8.0);
}
} // namespace

TEST (BiasStage, AnOffsetSetBeforePrepareAppliesFromTheFirstSampleAndLaterChangesRamp)
{
    BiasStage bias;
    // The bias is set before prepareToPlay, so 0.5 is the starting value and the first block shows
    // no glide.
    bias.setBias (0.5);
    bias.setEnabled (true);
    bias.prepareToPlay (kRate, 1024, 2);

    auto buffer = filled (2, 1024, 0.0);
    bias.process (buffer);
    EXPECT_DOUBLE_EQ (buffer.getSample (0, 0), 0.5);
    EXPECT_DOUBLE_EQ (buffer.getSample (1, 1023), 0.5);

    // A change after preparing glides by 1/480 per sample, so sample i holds 0.5 − (i+1)/480:
    // sample 239 is 0.0 and sample 479 lands on −0.5. Both channels follow one ramp.
    bias.setBias (-0.5);
    buffer = filled (2, 1024, 0.0);
    bias.process (buffer);
    for (int i : { 0, 1, 239, 478 })
    {
        EXPECT_NEAR (buffer.getSample (0, i), 0.5 - (i + 1.0) / 480.0, 1e-12) << i;
        EXPECT_EQ (buffer.getSample (1, i), buffer.getSample (0, i));
    }
    EXPECT_NEAR (buffer.getSample (0, 479), -0.5, 1e-12);
    EXPECT_NEAR (buffer.getSample (0, 1023), -0.5, 1e-12);
}

TEST (BiasStage, DisablingGlidesToZeroAndThenLeavesBlocksUntouched)
{
    BiasStage bias;
    bias.setBias (0.5);
    bias.setEnabled (true);
    bias.prepareToPlay (kRate, 512, 2);
    // Disabling after prepareToPlay makes the 0.5 offset glide out: the first sample is already
    // one step of 0.5/480 lower, and sample 479 reaches zero.
    bias.setEnabled (false);

    auto buffer = filled (2, 512, 0.0);
    bias.process (buffer);
    EXPECT_NEAR (buffer.getSample (0, 0), 0.5 - 0.5 / 480.0, 1e-12);
    EXPECT_NEAR (buffer.getSample (0, 479), 0.0, 1e-12);

    // Once the glide is over, a disabled stage must leave every sample bit-for-bit as it was,
    // hence exact equality on noise.
    auto untouched = pipeline_test::noiseBuffer (2, 512);
    const auto original = untouched;
    bias.process (untouched);
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ (untouched.getSample (1, i), original.getSample (1, i));
}

TEST (SurgeStage, ShapesOverRangePeaksAsTheEnvelopesRise)
{
    const double step = 1.0 / 48.0; // 1 ms at 48 kHz
    // With a 1 ms surge time the envelope rises by 1/48 per sample. The first 1.5 therefore
    // becomes (1 − w) + 1.5·w with w = surgeWeight(1/48), just under 1.5; by index 47 the envelope
    // reaches 1 and the output is 1.0.
    const double firstSample = (1.0 - surgeWeight (step)) * 1.0 + surgeWeight (step) * 1.5;

    struct Case
    {
        const char* what;
        bool active;
        double surgeSeconds;
        std::vector<double> input;
        std::vector<std::pair<int, double>> expected; // sample index, value
    };
    // Samples of exactly ±1 count as in range. The negative case drives the positive envelope to
    // its top for 100 samples, then expects the −1.5 that follows to start on a fresh negative
    // envelope.
    const std::vector<Case> cases {
        { "inactive passes everything",
          false,
          0.001,
          { 1.5, -3.0, 0.2 },
          { { 0, 1.5 }, { 1, -3.0 }, { 2, 0.2 } } },
        { "in range passes unchanged",
          true,
          0.001,
          { 0.999, -1.0, 1.0, 0.0 },
          { { 0, 0.999 }, { 1, -1.0 }, { 2, 1.0 }, { 3, 0.0 } } },
        { "first over-range sample",
          true,
          0.001,
          std::vector<double> (60, 1.5),
          { { 0, firstSample }, { 47, 1.0 }, { 59, 1.0 } } },
        { "negative peaks use their own envelope",
          true,
          0.001,
          []
          {
              std::vector<double> v (100, 1.5);
              v.push_back (-1.5);
              return v;
          }(),
          { { 99, 1.0 }, { 100, -firstSample } } },
        { "a surge time of one sample or less clips at once",
          true,
          0.0,
          { 2.0, -2.0 },
          { { 0, 1.0 }, { 1, -1.0 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A fresh stage per case, so envelopes from the previous case cannot carry over.
        SurgeStage surge;
        surge.prepareToPlay (kRate, 512, 2);
        surge.setSurgeTime (c.surgeSeconds);
        surge.setEnabled (c.active);

        juce::AudioBuffer<double> buffer (1, (int) c.input.size());
        for (size_t i = 0; i < c.input.size(); ++i)
            buffer.setSample (0, (int) i, c.input[i]);
        surge.process (buffer);
        for (const auto& [index, value] : c.expected)
            EXPECT_NEAR (buffer.getSample (0, index), value, 1e-12) << index;
    }
}

TEST (SurgeStage, StepFollowsRateAndTimeAndOnlyTwoChannelsAreTouched)
{
    SurgeStage surge;
    surge.setSurgeTime (0.002);
    surge.prepareToPlay (96000.0, 512, 3);
    // The step is 1 / (rate × surge time): 96000 × 0.002 = 192 samples, so each sample moves the
    // envelope by 1/192.
    EXPECT_DOUBLE_EQ (surge.getStep(), 1.0 / 192.0);
    surge.prepareToPlay (0.0, 512, 3);
    EXPECT_DOUBLE_EQ (surge.getStep(), 1.0 / 192.0) << "a rate of 0 keeps the step";

    surge.prepareToPlay (kRate, 512, 3);
    // A surge time of 0 clips at once, so channels 0 and 1 end at 1.0 while channel 2, beyond the
    // two the stage handles, keeps 1.7.
    surge.setSurgeTime (0.0);
    surge.setEnabled (true);
    auto buffer = filled (3, 8, 1.7);
    {
        // process runs under RealtimeGuard, and test_support::isRealtimeSafe must report the guard
        // clean of violations.
        test_support::RealtimeGuard guard;
        surge.process (buffer);
        EXPECT_TRUE (test_support::isRealtimeSafe (guard));
    }
    EXPECT_DOUBLE_EQ (buffer.getSample (0, 7), 1.0);
    EXPECT_DOUBLE_EQ (buffer.getSample (1, 7), 1.0);
    EXPECT_DOUBLE_EQ (buffer.getSample (2, 7), 1.7);

    surge.reset(); // envelopes back to 0: the next peak passes again at first
    surge.setSurgeTime (0.001);
    // With a 1 ms step the first 1.5 after reset comes out near 1.498, which shows the envelope
    // restarted from 0.
    buffer = filled (1, 1, 1.5);
    surge.process (buffer);
    EXPECT_GT (buffer.getSample (0, 0), 1.49);
}

TEST (SignalRangeTap, PublishesTheRangeOfWindowsOfTenBlocksAtFortyEightKilohertz)
{
    SignalRange range;
    // The tap writes into the SignalRange it is given; the test reads that same object's atomics
    // after each block.
    SignalRangeTap tap (&range);
    tap.prepareToPlay (kRate, 512, 2);
    // 4800 samples is a tenth of a second at 48 kHz.
    EXPECT_EQ (tap.getWindowLength(), 4800);

    // Block k holds a peak of k / 100 on channel 1 and a trough of -k / 200 on channel 0; a quiet
    // block 5 must not pull the published window back.
    auto blockFor = [] (int k)
    {
        juce::AudioBuffer<double> b (2, 512);
        b.clear();
        b.setSample (1, 100, k == 5 ? 0.0 : k / 100.0);
        b.setSample (0, 300, k == 5 ? 0.0 : -k / 200.0);
        return b;
    };

    // Ten 512-sample blocks reach 5120 samples and cross 4800 only in block 10, so all ten share
    // one window. Each publication is the loudest peak and trough seen so far, and silent block 5
    // keeps block 4's 0.04 and −0.02.
    for (int k = 1; k <= 10; ++k)
    {
        auto block = blockFor (k);
        const auto original = block;
        tap.process (block);
        EXPECT_EQ (block.getSample (1, 100), original.getSample (1, 100)) << "audio passes unchanged";
        // The counter rises by one with every non-empty block processed.
        EXPECT_EQ (range.updateCounter.load(), (std::uint32_t) k);
        const int loudest = k >= 5 && k < 6 ? 4 : k;
        EXPECT_DOUBLE_EQ (range.max.load(), loudest / 100.0) << k;
        EXPECT_DOUBLE_EQ (range.min.load(), -loudest / 200.0) << k;
    }

    // The window closed within block 10, so block 11 starts a new one and publishes only its own
    // 0.01 and −0.005.
    auto eleventh = blockFor (1);
    tap.process (eleventh);
    EXPECT_DOUBLE_EQ (range.max.load(), 0.01) << "a new window starts after 4800 samples";
    EXPECT_DOUBLE_EQ (range.min.load(), -0.005);
}

TEST (SignalRangeTap, IgnoresEmptyBlocksReadsClearedBuffersAsZeroAndResetsTheRecord)
{
    SignalRange range;
    SignalRangeTap tap (&range);
    tap.prepareToPlay (kRate, 512, 2);

    juce::AudioBuffer<double> noChannels (0, 64), noSamples (2, 0);
    // A buffer with no channels or no samples publishes nothing, and the counter stays at 0.
    tap.process (noChannels);
    tap.process (noSamples);
    EXPECT_EQ (range.updateCounter.load(), 0u);

    auto loud = filled (2, 64, 0.8);
    tap.process (loud);
    // min is the smallest sample seen, not clamped to zero, so a block filled with 0.8 gives min
    // 0.8.
    EXPECT_DOUBLE_EQ (range.min.load(), 0.8);

    // reset zeros min and max but leaves updateCounter at its value of 1.
    tap.reset();
    EXPECT_EQ (range.min.load(), 0.0);
    EXPECT_EQ (range.max.load(), 0.0);
    EXPECT_EQ (range.updateCounter.load(), 1u);

    juce::AudioBuffer<double> cleared (2, 64);
    cleared.clear();
    // An all-zero block publishes 0 for both values and still bumps the counter.
    tap.process (cleared);
    EXPECT_EQ (range.min.load(), 0.0);
    EXPECT_EQ (range.max.load(), 0.0);
    EXPECT_EQ (range.updateCounter.load(), 2u);

    // Tiny rates still give a usable window.
    tap.prepareToPlay (10.0, 512, 2);
    // 10 Hz × 0.1 s gives a window of a single sample.
    EXPECT_EQ (tap.getWindowLength(), 1);
}
