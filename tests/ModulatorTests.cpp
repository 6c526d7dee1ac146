/*
 * Tests the modulator DSP stages. For the LFO: phase in free-running and tempo-locked modes,
 * division lengths, shape values, and disabled, negative or non-finite input. For the envelope
 * follower: settling, gain, attack and release, side chain, high-pass, and recovery from bad
 * samples. For the slot stage: switching between the two, publishing to a ModulatorHistory, and,
 * checked under a RealtimeGuard, processing without allocation. Each stage writes its output
 * through the double pointer given to its constructor, and the tests read that variable after
 * process.
 */
#include "dsp/pipeline/ModulatorSlotStage.h"
#include "support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace dsp_core::audio_pipeline;

namespace
{
// Builds a buffer of the given size with every channel filled with one value. It is two channels
// unless stated.
juce::AudioBuffer<double> constantBlock (int samples, double value, int channels = 2)
{
    juce::AudioBuffer<double> b (channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        juce::FloatVectorOperations::fill (b.getWritePointer (ch), value, samples);
    return b;
}
} // namespace

TEST (LfoStage, FreeRunningSineAdvancesByRateOverSampleRate)
{
    // The -1 start shows that process wrote a new output.
    double out = -1.0;
    LfoStage lfo (&out);
    lfo.prepareToPlay (48000, 480, 2);
    lfo.setEnabled (true);
    lfo.setShape ((int) LfoShape::Sine);
    lfo.setRateHz (1.0);
    lfo.setPhaseOffsetDegrees (90.0);
    auto block = constantBlock (480, 0.25);
    // 480 samples at 1 Hz and 48 kHz advance the phase by 480 / 48000 = 0.01.
    lfo.process (block);
    EXPECT_NEAR (lfo.getPhase(), 0.01, 1e-12);
    // getPhase excludes the 90-degree offset, but the shape is evaluated at 0.01 + 0.25 = 0.26 and
    // the sine is mapped from -1..1 into 0..1.
    EXPECT_NEAR (out, 0.5 + 0.5 * std::sin (2.0 * std::numbers::pi * 0.26), 1e-9);
    lfo.process (block);
    EXPECT_NEAR (lfo.getPhase(), 0.02, 1e-12);
    // The LFO only writes its output variable. The audio block keeps its constant 0.25.
    EXPECT_EQ (block.getSample (0, 7), 0.25); // the audio passes unchanged
}

TEST (LfoStage, TempoLockedPhaseFollowsTheHostPosition)
{
    double out = 0.0;
    ModulatorHistory history;
    LfoStage lfo (&out);
    lfo.prepareToPlay (48000, 512, 2);
    lfo.setHistory (&history);
    lfo.setEnabled (true);
    lfo.setShape ((int) LfoShape::Saw);
    lfo.setUnits (1);
    lfo.setDivision (2); // "1/4"
    lfo.setFlavour (0);
    // 120 BPM at host position 2.0, playing. A 1/4 division with flavour 0 is one quarter note per
    // cycle, which is 24000 samples at 48 kHz.
    lfo.setHostTransport (120.0, 2.0, true);
    auto block = constantBlock (481, 0.0);
    lfo.process (block);
    // 2.02 counts 480 samples past position 2.0, the 481-sample block's last sample, at 24000
    // samples per cycle. The saw's output equals that phase, and the same phase is published to
    // the history.
    EXPECT_NEAR (lfo.getPhase(), 0.02, 1e-12);
    EXPECT_NEAR (lfo.getCycles(), 2.02, 1e-12);
    EXPECT_NEAR (out, 0.02, 1e-12);
    EXPECT_NEAR (history.lfoPhase.load(), 0.02, 1e-12);

    // Stopped: free running at the tempo, a beat per cycle (0.5 s at 120 BPM).
    lfo.setHostTransport (120.0, 2.0, false);
    auto quarterSecond = constantBlock (12000, 0.0);
    lfo.process (quarterSecond);
    // When stopped, 12000 samples at 2 cycles per second add 0.5, so the phase goes from 0.02 to
    // 0.52.
    EXPECT_NEAR (lfo.getPhase(), 0.52, 1e-9);
}

TEST (LfoStage, DivisionLengthsInQuarterNotes)
{
    // Flavour 2 multiplies by 1.5 and flavour 1 by 2/3. Index 1 is 0.5 quarter notes, so dotted
    // gives 0.75. Index 4 is 4, so triplet gives 8/3. Out-of-range indices 9 and -1 give one
    // quarter note before the flavour is applied.
    EXPECT_DOUBLE_EQ (LfoStage::divisionLengthQuarterNotes (1, 2), 0.75);      // dotted 1/8
    EXPECT_DOUBLE_EQ (LfoStage::divisionLengthQuarterNotes (4, 1), 8.0 / 3.0); // triplet bar
    EXPECT_DOUBLE_EQ (LfoStage::divisionLengthQuarterNotes (0, 0), 0.25);
    EXPECT_DOUBLE_EQ (LfoStage::divisionLengthQuarterNotes (6, 0), 16.0);
    EXPECT_DOUBLE_EQ (LfoStage::divisionLengthQuarterNotes (9, 0), 1.0);
    EXPECT_DOUBLE_EQ (LfoStage::divisionLengthQuarterNotes (-1, 2), 1.5);
}

TEST (LfoStage, ShapeValues)
{
    struct Case
    {
        LfoShape shape;
        double p, expected;
    };
    const Case cases[] = {
        { LfoShape::Sine, 0.25, 1.0 },    { LfoShape::Sine, 0.75, 0.0 },     { LfoShape::Triangle, 0.5, 1.0 },
        { LfoShape::Triangle, 0.0, 0.0 }, { LfoShape::Triangle, 0.25, 0.5 }, { LfoShape::Saw, 0.3, 0.3 },
        { LfoShape::Square, 0.49, 1.0 },  { LfoShape::Square, 0.5, 0.0 },    { LfoShape::Off, 0.3, 0.0 },
    };
    // The shapes checked: the sine peaks at 0.25 and bottoms at 0.75; the triangle runs 0 to 1 to
    // 0 over a cycle; the saw equals the phase; the square is 1 before 0.5 and 0 from 0.5; Off
    // gives 0.
    for (const auto& c : cases)
        EXPECT_NEAR (LfoStage::shapeValue ((int) c.shape, c.p, 0.0, LfoStage::kRandomSeed), c.expected, 1e-12)
            << (int) c.shape << " " << c.p;
    // An unknown shape number gives 0.
    EXPECT_DOUBLE_EQ (LfoStage::shapeValue (42, 0.3, 0.0, 1), 0.0);

    // Random: smooth noise in (0, 1), at the midpoint wherever 4t is an integer.
    EXPECT_DOUBLE_EQ (LfoStage::shapeValue ((int) LfoShape::Random, 0.9, 1.25, LfoStage::kRandomSeed), 0.5);
    // Random is driven by t, not by phase (the phase is held at 0). This loop checks that it stays
    // strictly inside (0, 1) and moves at least 0.05 away from 0.5 somewhere.
    bool varies = false;
    for (double t = 0.01; t < 4.0; t += 0.07)
    {
        const double v = LfoStage::shapeValue ((int) LfoShape::Random, 0.0, t, LfoStage::kRandomSeed);
        EXPECT_GT (v, 0.0);
        EXPECT_LT (v, 1.0);
        varies = varies || std::abs (v - 0.5) > 0.05;
    }
    EXPECT_TRUE (varies);
}

TEST (LfoStage, DisabledOrNegativeRate)
{
    double out = 0.7;
    LfoStage lfo (&out);
    // A disabled stage writes 0 over the starting 0.7.
    lfo.prepareToPlay (0.0, 512, 2); // falls back to 48 kHz
    auto block = constantBlock (480, 0.0);
    lfo.process (block);
    EXPECT_EQ (out, 0.0);

    lfo.setEnabled (true);
    lfo.setShape ((int) LfoShape::Saw);
    // A negative rate leaves the phase at 0 instead of running it backwards.
    lfo.setRateHz (-3.0);
    lfo.process (block);
    EXPECT_EQ (lfo.getPhase(), 0.0);
    lfo.setRateHz (100.0);
    // This also proves the 48 kHz fallback for a sample rate of 0: 480 x 100 / 48000 = 1 cycle.
    lfo.process (block); // 480 samples at 48 kHz and 100 Hz: exactly one cycle
    EXPECT_NEAR (lfo.getCycles(), 1.0, 1e-9);
}

// A host may report a position or tempo of NaN or infinity, or a rate may arrive as NaN: the phase
// stays a number, and the next sound report is followed again.
TEST (LfoStage, NonFiniteTransportOrRateNeverSticksThePhase)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* what;
        int units;
        double rateHz, tempo, position;
    };
    // Units 1 cases break the tempo-locked path through the transport. Units 0 cases break the
    // free-running path through the rate.
    const Case cases[] = {
        { "position +inf", 1, 1.0, 120.0, inf },
        { "position -inf", 1, 1.0, 120.0, -inf },
        { "position NaN", 1, 1.0, 120.0, nan },
        { "tempo NaN", 1, 1.0, nan, 2.0 },
        { "tempo +inf", 1, 1.0, inf, 2.0 },
        { "rate NaN, free running", 0, nan, 120.0, 0.0 },
        { "rate +inf, free running", 0, inf, 120.0, 0.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        double out = -1.0;
        LfoStage lfo (&out);
        lfo.prepareToPlay (48000, 512, 2);
        lfo.setEnabled (true);
        lfo.setShape ((int) LfoShape::Saw);
        lfo.setUnits (c.units);
        lfo.setDivision (2); // "1/4"
        lfo.setRateHz (c.rateHz);
        lfo.setHostTransport (c.tempo, c.position, true);
        auto block = constantBlock (481, 0.0);
        lfo.process (block);
        EXPECT_TRUE (std::isfinite (lfo.getPhase()));
        // Even with bad input, the saw's output stays within 0..1.
        EXPECT_TRUE (out >= 0.0 && out <= 1.0) << out;

        // Sound values again: the phase follows them.
        lfo.setRateHz (1.0);
        lfo.setHostTransport (120.0, 2.0, true);
        lfo.process (block);
        // Tempo-locked, the phase returns to 0.02 from position 2.0. Free-running, comparing the
        // phase with its own fmod only checks that it lies within one cycle.
        EXPECT_NEAR (lfo.getPhase(), c.units == 1 ? 0.02 : std::fmod (lfo.getPhase(), 1.0), 1e-12);
        if (c.units == 0)
        {
            const double before = lfo.getPhase();
            lfo.process (block);
            // The next block at 1 Hz advances by exactly 481 / 48000.
            EXPECT_NEAR (lfo.getPhase(), before + 481.0 / 48000.0, 1e-12);
        }
    }
}

TEST (EnvelopeFollower, ConstantInputSettlesAtItsLevel)
{
    double out = 0.0;
    ModulatorHistory history;
    EnvelopeFollowerStage env (&out);
    env.prepareToPlay (48000, 512, 2);
    env.setHistory (&history);
    env.setEnabled (true);
    env.setGainDecibels (0.0);
    env.setAttackReleaseMs (5.0, 150.0);
    // 48000 x 1.2 / 2048 = 28.125, which rounds to 28 samples per history entry.
    EXPECT_EQ (env.getHistoryDecimation(), 28); // round (48000 x 1.2 / 2048)

    auto block = constantBlock (480, 0.5);
    for (int i = 0; i < 100; ++i)
        env.process (block);
    // A constant 0.5 has an RMS of 0.5, which is about -6.02 dB.
    EXPECT_NEAR (out, 0.5, 1e-4);
    EXPECT_NEAR (env.getLevelDecibels(), 20.0 * std::log10 (0.5), 1e-3);
    // The counter rises once per process call. The write index advances once per 28 samples: 48000
    // / 28 = 1714 entries, wrapped by kSize.
    EXPECT_EQ (history.updateCounter.load(), 100u);
    EXPECT_EQ (history.writeIndex.load(), (100 * 480 / 28) % ModulatorHistory::kSize);
    // The entry just before the write index is the latest one written, and it holds the settled
    // level.
    EXPECT_NEAR (history.ring[(size_t) history.writeIndex.load() - 1].load(), 0.5, 1e-3);

    // +6 dB of gain doubles the level up to the limit of 1.
    env.setGainDecibels (20.0 * std::log10 (1.5));
    for (int i = 0; i < 100; ++i)
        env.process (block);
    // 0.5 x 1.5 = 0.75, still under the limit of 1.
    EXPECT_NEAR (out, 0.75, 1e-4);
}

TEST (EnvelopeFollower, OffInputAndSilenceGiveZero)
{
    double out = 0.3;
    EnvelopeFollowerStage env (&out);
    env.prepareToPlay (48000, 512, 2);
    auto loud = constantBlock (480, 0.9);
    env.process (loud);
    // A disabled follower writes 0 over the starting 0.3, whatever the input.
    EXPECT_EQ (out, 0.0);

    env.setEnabled (true);
    env.setGainDecibels (-100.0);
    env.process (loud);
    // At -100 dB the exact comparison requires an output of exactly zero, not just a small value.
    EXPECT_EQ (out, 0.0);
}

TEST (EnvelopeFollower, ZeroAttackFollowsRisesAtOnceAndLargeFallsReleaseFaster)
{
    double outFast = 0.0, outSlow = 0.0;
    EnvelopeFollowerStage fast (&outFast), slow (&outSlow);
    for (auto* env : { &fast, &slow })
    {
        env->prepareToPlay (48000, 512, 2);
        env->setEnabled (true);
        env->setGainDecibels (0.0);
    }
    fast.setAttackReleaseMs (0.0, 150.0);
    slow.setAttackReleaseMs (200.0, 150.0);
    auto loud = constantBlock (480, 0.5);
    fast.process (loud);
    slow.process (loud);
    // After 10 ms, zero attack is already more than twice as high as a 200 ms attack.
    EXPECT_GT (outFast, 2.0 * outSlow);

    // The attack-0 level equals the smoothed RMS while it rises: feeding the same block again
    // keeps rising exactly as the two 15 ms smoothing stages do.
    const double smoothing = 1.0 - std::exp (-1.0 / (0.015 * 48000));
    double ms1 = 0.0, ms2 = 0.0;
    for (int i = 0; i < 480; ++i)
    {
        ms1 += (0.25 - ms1) * smoothing;
        ms2 += (ms1 - ms2) * smoothing;
    }
    EXPECT_NEAR (outFast, std::sqrt (ms2), 1e-9);
}

// One NaN, infinite or huge sample, in the chain's signal or in the side chain, with or without the
// high-pass: the level is a number again within a block and follows the signal (after a huge
// sample once the mean squares have decayed, within a second).
TEST (EnvelopeFollower, OneNonFiniteOrHugeSampleDoesNotBreakTheLevel)
{
    // Four bad values, with and without the high-pass, and on the main signal or the side chain:
    // sixteen runs.
    for (const double bad :
         { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
           -std::numeric_limits<double>::infinity(), 1e300 })
        for (const bool highpass : { false, true })
            for (const bool viaSidechain : { false, true })
            {
                SCOPED_TRACE (testing::Message() << bad << (highpass ? " high-passed" : "")
                                                 << (viaSidechain ? " side chain" : ""));
                double out = 0.0;
                EnvelopeFollowerStage env (&out);
                env.prepareToPlay (48000, 512, 2);
                env.setEnabled (true);
                env.setGainDecibels (0.0);
                env.setAttackReleaseMs (1.0, 10.0);
                env.setHighpassCutoff (highpass ? 20.0 : 0.0);

                // A 1 kHz sine of amplitude 0.5 on both channels. Its RMS, 0.5 / sqrt 2, is about
                // 0.354.
                auto signal = constantBlock (480, 0.0);
                for (int i = 0; i < 480; ++i)
                    signal.setSample (0, i, 0.5 * std::sin (2.0 * std::numbers::pi * 1000.0 * i / 48000.0));
                signal.copyFrom (1, 0, signal, 0, 0, 480);
                auto broken = signal;
                // One bad sample at index 100 of channel 0 only.
                broken.setSample (0, 100, bad);
                auto silentMain = constantBlock (480, 0.0);
                // On the side-chain path the main input is silent, so only the side chain carries
                // the bad sample. It is then replaced by the clean signal.
                if (viaSidechain)
                    env.setSidechainBuffer (&broken);
                env.process (viaSidechain ? silentMain : broken);

                if (viaSidechain)
                    env.setSidechainBuffer (&signal);
                // 100 further blocks are one second at 48 kHz, and the output must be finite after
                // every one of them.
                for (int i = 0; i < 100; ++i)
                {
                    auto block = signal;
                    env.process (viaSidechain ? silentMain : block);
                    ASSERT_TRUE (std::isfinite (out));
                }
                EXPECT_NEAR (out, 0.5 / std::sqrt (2.0), 0.02); // the sine's RMS
            }
}

TEST (EnvelopeFollower, SidechainAndHighpassChangeWhatIsAnalysed)
{
    double out = 0.0;
    EnvelopeFollowerStage env (&out);
    env.prepareToPlay (48000, 512, 2);
    env.setEnabled (true);
    env.setGainDecibels (0.0);
    env.setAttackReleaseMs (1.0, 10.0);

    auto silentMain = constantBlock (480, 0.0);
    auto sidechain = constantBlock (480, 0.5, 1); // a single side-chain channel
    env.setSidechainBuffer (&sidechain);
    for (int i = 0; i < 50; ++i)
        env.process (silentMain);
    // With the main input silent, the level of 0.5 can only come from the one-channel side chain.
    EXPECT_NEAR (out, 0.5, 1e-3);

    // A DC side chain through the high-pass decays to nothing.
    env.setHighpassCutoff (100.0);
    EXPECT_TRUE (env.isHighpassEnabled());
    for (int i = 0; i < 100; ++i)
        env.process (silentMain);
    EXPECT_LT (out, 0.01);

    // 10 Hz turns the high-pass off, while 20 Hz and 100 Hz turn it on. Cutoffs above 500 Hz are
    // clamped to 500.
    env.setHighpassCutoff (10.0);
    EXPECT_FALSE (env.isHighpassEnabled());
    env.setHighpassCutoff (900.0);
    EXPECT_DOUBLE_EQ (env.getHighpassCutoff(), 500.0);
}

TEST (ModulatorSlot, TypeSelectsTheModulatorAndPublishesToTheHistory)
{
    double out = 0.0;
    ModulatorHistory history;
    ModulatorSlotStage slot (&out);
    slot.prepareToPlay (48000, 480, 2);
    slot.setHistoryTarget (&history);
    // A new slot starts as an envelope, published as source mode 0.
    EXPECT_EQ (history.sourceMode.load(), 0);

    // Both modulators are enabled here, but only the one matching the slot's type is processed.
    slot.getEnvelope().setEnabled (true);
    slot.getEnvelope().setGainDecibels (0.0);
    slot.getLfo().setEnabled (true);
    slot.getLfo().setShape ((int) LfoShape::Square);
    slot.getLfo().setRateHz (1.0);

    auto block = constantBlock (480, 0.5);
    const auto input = block;
    for (int i = 0; i < 20; ++i)
        slot.process (block);
    EXPECT_GT (out, 0.3);
    // A phase still at 0 after 20 blocks proves the LFO never ran.
    EXPECT_EQ (slot.getLfo().getPhase(), 0.0); // the LFO did not run
    // The slot passes the audio through unchanged.
    EXPECT_EQ (block.getSample (1, 5), input.getSample (1, 5));
    const auto countBefore = history.updateCounter.load();

    // Switching the type zeroes the output, disables the envelope, publishes mode 1 and bumps the
    // history counter once. Repeating the same type does none of this.
    slot.setType (ModulatorSlotStage::kLfo);
    EXPECT_EQ (out, 0.0);
    EXPECT_FALSE (slot.getEnvelope().isEnabled());
    EXPECT_EQ (history.sourceMode.load(), 1);
    EXPECT_EQ (history.updateCounter.load(), countBefore + 1);
    slot.setType (ModulatorSlotStage::kLfo); // unchanged: nothing happens
    EXPECT_EQ (history.updateCounter.load(), countBefore + 1);

    slot.getLfo().setEnabled (true);
    slot.process (block);
    EXPECT_EQ (out, 1.0); // square at phase 0.01
    // 480 samples at 1 Hz give phase 0.01, which is published to the history.
    EXPECT_NEAR (history.lfoPhase.load(), 0.01, 1e-12);

    slot.setType (ModulatorSlotStage::kEnvelope);
    EXPECT_FALSE (slot.getLfo().isEnabled());
    // Switching back disables the LFO, and reset clears the output to 0.
    slot.reset();
    EXPECT_EQ (out, 0.0);
}

TEST (ModulatorSlot, ProcessingAllocatesNothingAtAnyChannelCount)
{
    // One, two and eight channels, each at the full 512-sample block size prepared for.
    for (const int channels : { 1, 2, 8 })
    {
        SCOPED_TRACE (channels);
        double out = 0.0;
        ModulatorHistory history;
        ModulatorSlotStage slot (&out);
        slot.prepareToPlay (48000, 512, channels);
        slot.setHistoryTarget (&history);
        slot.getEnvelope().setEnabled (true);
        slot.getEnvelope().setHighpassCutoff (100.0);
        juce::AudioBuffer<double> block (channels, 512);
        for (int ch = 0; ch < channels; ++ch)
            juce::FloatVectorOperations::fill (block.getWritePointer (ch), 0.2, 512);
        // The guard is created after setup, so only the process calls, the type switch and the LFO
        // settings made inside its scope are checked for allocation. This includes the Random
        // shape and the high-passed envelope.
        test_support::RealtimeGuard guard;
        slot.process (block);
        slot.setType (ModulatorSlotStage::kLfo);
        slot.getLfo().setEnabled (true);
        slot.getLfo().setShape ((int) LfoShape::Random);
        slot.process (block);
        EXPECT_TRUE (test_support::isRealtimeSafe (guard));
    }
}
