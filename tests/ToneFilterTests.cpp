/*
 * Tests for the tone filters. Biquad coefficients are checked against the JUCE coefficient makers,
 * along with their frequency limits and stability. Further tests cover how shelf and bell stages
 * glide between coefficient sets, how the smile strategy places its shelves, and the ladder low
 * and high passes: gain at cutoff, passband, clamping, resonance decay and bounded output. The
 * last group drives ToneStage through type dispatch, state clearing on switching, allocation-free
 * switching, and recovery from non-finite or huge samples. Sine runs use sineGain and noise runs
 * use seeded noise, so every result can be reproduced.
 */
#include "dsp/pipeline/BellStage.h"
#include "dsp/pipeline/BiquadCoefficients.h"
#include "dsp/pipeline/HighShelfStage.h"
#include "dsp/pipeline/HighpassStrategy.h"
#include "dsp/pipeline/LowShelfStage.h"
#include "dsp/pipeline/LowpassStrategy.h"
#include "dsp/pipeline/SmileStrategy.h"
#include "dsp/pipeline/ToneStage.h"
#include "support/RealtimeGuard.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <random>

using namespace dsp_core::audio_pipeline;

namespace
{
// Seeded noise, uniform in [-1, 1]. Channels are filled one after another from a single generator,
// so channels differ but the same seed always rebuilds the same buffer.
juce::AudioBuffer<double> noiseBuffer (int channels, int samples, unsigned seed = 1)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> dist (-1.0, 1.0);
    juce::AudioBuffer<double> buffer (channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (ch, i, dist (rng));
    return buffer;
}

// Steady-state gain of a stage for a sine at the given frequency: runs 1 s, measures the peak of
// the last 0.25 s.
template <typename Stage>
double sineGain (Stage& stage, double frequency, double rate, double amplitude = 1.0)
{
    // One second of samples, processed in 512-sample blocks. At 48000 Hz that is 94 blocks, and
    // the last block runs past the second.
    const int total = (int) rate;
    const int block = 512;
    juce::AudioBuffer<double> buffer (1, block);
    double peak = 0.0;
    for (int start = 0; start < total; start += block)
    {
        for (int i = 0; i < block; ++i)
            buffer.setSample (0, i,
                              amplitude * std::sin (2.0 * std::numbers::pi * frequency * (start + i) / rate));
        stage.process (buffer);
        // Only blocks starting at or after three quarters of the run count toward the peak, so the
        // onset transient is ignored. At 48000 Hz the first counted block starts at 36352.
        if (start >= total * 3 / 4)
            for (int i = 0; i < block; ++i)
                peak = std::max (peak, std::abs (buffer.getSample (0, i)));
    }
    // Dividing by the input amplitude turns the peak into a gain ratio, so callers can test at
    // small levels and still compare with 1.0.
    return peak / amplitude;
}

BiquadCoefficients juceCoefficients (BiquadKind kind, double rate, double f, double gainDb, double q)
{
    using Maker = juce::dsp::IIR::ArrayCoefficients<double>;
    // Decibels to linear gain: 6 dB gives about 1.995 and -12 dB about 0.251.
    const double gainFactor = std::pow (10.0, gainDb / 20.0);
    std::array<double, 6> c {};
    switch (kind)
    {
        case BiquadKind::LowShelf:
            // Both shelves use a fixed Q of 1/sqrt 2, so the q argument only affects the bell. The
            // shelf cases pass q = 0.
            c = Maker::makeLowShelf (rate, f, 0.7071067811865476, gainFactor);
            break;
        case BiquadKind::HighShelf:
            c = Maker::makeHighShelf (rate, f, 0.7071067811865476, gainFactor);
            break;
        case BiquadKind::Bell:
            c = Maker::makePeakFilter (rate, f, q, gainFactor);
            break;
    }
    // JUCE orders the six values as b0, b1, b2, a0, a1, a2. Dividing by a0 gives the five
    // normalised coefficients, with a1 and a2 at indices 3 and 4.
    return { c[0] / c[3], c[1] / c[3], c[2] / c[3], c[4] / c[3], c[5] / c[3] };
}
} // namespace

TEST (BiquadCoefficients, MatchJuceCoefficientMakers)
{
    struct Case
    {
        BiquadKind kind;
        double rate, frequency, gainDb, q;
    };
    // The last case sits at 2 Hz with 0 dB, the lower frequency limit tested next.
    const Case cases[] = {
        { BiquadKind::LowShelf, 48000, 100, 6, 0 },     { BiquadKind::LowShelf, 44100, 187.5, -12, 0 },
        { BiquadKind::LowShelf, 96000, 20, 24, 0 },     { BiquadKind::HighShelf, 48000, 8000, 6, 0 },
        { BiquadKind::HighShelf, 44100, 3000, -24, 0 }, { BiquadKind::HighShelf, 192000, 20000, 3, 0 },
        { BiquadKind::Bell, 48000, 1000, 12, 1.0 },     { BiquadKind::Bell, 44100, 250, -9, 0.1 },
        { BiquadKind::Bell, 96000, 15000, 24, 10.0 },   { BiquadKind::Bell, 32000, 2.0, 0.0, 0.7 },
    };
    for (const auto& c : cases)
    {
        const auto ours = makeBiquadCoefficients (c.kind, c.rate, c.frequency, c.gainDb, c.q);
        const auto theirs = juceCoefficients (c.kind, c.rate, c.frequency, c.gainDb, c.q);
        for (size_t i = 0; i < 5; ++i)
            EXPECT_NEAR (ours[i], theirs[i], 1e-12 * std::max (1.0, std::abs (theirs[i])))
                << (int) c.kind << " " << c.rate << " " << c.frequency << " coefficient " << i;
    }
}

TEST (BiquadCoefficients, FrequencyIsLimitedBetweenTwoHertzAndNearNyquist)
{
    for (auto kind : { BiquadKind::LowShelf, BiquadKind::HighShelf, BiquadKind::Bell })
    {
        // Below 2 Hz the frequency is raised to 2 Hz. At 32000 Hz a 20000 Hz request is cut to
        // 0.45 * 32000 = 14400 Hz.
        EXPECT_EQ (makeBiquadCoefficients (kind, 48000, 1.0, 6, 1),
                   makeBiquadCoefficients (kind, 48000, 2.0, 6, 1));
        EXPECT_EQ (makeBiquadCoefficients (kind, 32000, 20000, 6, 1),
                   makeBiquadCoefficients (kind, 32000, 0.45 * 32000, 6, 1));
    }
}

// A tone cutoff may reach 20 kHz at any host rate: every filter must stay stable.
TEST (BiquadCoefficients, StableAtTwentyKilohertzForLowHostRates)
{
    // The 0.45 * rate limit means 20000 Hz at 22050 Hz becomes 9922.5 Hz. The poles must stay
    // inside the unit circle for every gain and Q extreme.
    for (double rate : { 22050.0, 32000.0, 44100.0, 48000.0 })
        for (auto kind : { BiquadKind::LowShelf, BiquadKind::HighShelf, BiquadKind::Bell })
            for (double gain : { -24.0, 0.0, 24.0 })
                for (double q : { 0.1, 10.0 })
                {
                    const auto c = makeBiquadCoefficients (kind, rate, 20000.0, gain, q);
                    const double a1 = c[3], a2 = c[4];
                    // Both poles strictly inside the unit circle (stability triangle).
                    EXPECT_LT (std::abs (a2), 1.0) << rate << " " << (int) kind << " " << gain << " " << q;
                    EXPECT_LT (std::abs (a1), 1.0 + a2)
                        << rate << " " << (int) kind << " " << gain << " " << q;
                }
}

TEST (BiquadStage, ShelfAtZeroDecibelsPassesAudioUnchanged)
{
    LowShelfStage low;
    HighShelfStage high;
    BellStage bell;
    // Default-constructed stages pass noise through within 1e-12, so each kind's starting gain
    // acts as 0 dB.
    for (BiquadStage* stage : std::initializer_list<BiquadStage*> { &low, &high, &bell })
    {
        stage->prepareToPlay (48000, 512, 2);
        auto buffer = noiseBuffer (2, 512);
        const auto input = buffer;
        stage->process (buffer);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                ASSERT_NEAR (buffer.getSample (ch, i), input.getSample (ch, i), 1e-12) << stage->getName();
    }
}

TEST (BiquadStage, GainChangeGlidesOverTwoMillisecondsWithPerSampleCoefficients)
{
    BellStage bell;
    bell.prepareToPlay (48000, 512, 1);
    juce::AudioBuffer<double> one (1, 1);
    one.clear();
    // A single silent sample makes the stage publish the coefficients it starts with, before any
    // change.
    bell.process (one);
    const auto flat = bell.getCurrentCoefficients();

    bell.setGainDecibels (12.0);
    // floor (0.002 * 48000) = 96 samples of glide. The loop asserts that the coefficients change
    // on each of them.
    const int steps = (int) std::floor (0.002 * 48000); // 96
    auto previous = flat;
    for (int i = 0; i < steps; ++i)
    {
        bell.process (one);
        const auto now = bell.getCurrentCoefficients();
        EXPECT_NE (now, previous) << "sample " << i;
        previous = now;
    }
    // After 96 samples the coefficients equal the target for 1000 Hz, Q 1 and +12 dB, and on the
    // next sample they no longer move.
    const auto target = makeBiquadCoefficients (BiquadKind::Bell, 48000, 1000, 12, 1);
    for (size_t k = 0; k < 5; ++k)
        EXPECT_NEAR (previous[k], target[k], 1e-12);

    bell.process (one);
    EXPECT_EQ (bell.getCurrentCoefficients(), previous);
}

TEST (BiquadStage, ResetJumpsToTheParametersWithoutGliding)
{
    BellStage bell;
    bell.prepareToPlay (44100, 512, 2);
    bell.setFrequency (5000);
    bell.setGainDecibels (-6);
    // Calling reset after the setters means the very first processed sample already uses the new
    // target, with no glide from the old one.
    bell.reset();
    juce::AudioBuffer<double> one (2, 1);
    one.clear();
    bell.process (one);
    EXPECT_EQ (bell.getCurrentCoefficients(), makeBiquadCoefficients (BiquadKind::Bell, 44100, 5000, -6, 1));
}

TEST (SmileStrategy, LowShelfFollowsTheRatioOfTheCutoffWithinLimits)
{
    struct Case
    {
        double cutoff, ratio, expectedLow, expectedHigh;
    };
    // In the first case the low shelf sits at 3000 * 0.0625 = 187.5 Hz. In the second, 100 * 0.015
    // = 1.5 Hz is raised to 20 Hz. A 30000 Hz cutoff leaves the high shelf at 20000 Hz and the low
    // shelf at 15000 Hz. A 5 Hz cutoff puts both shelves at 20 Hz.
    for (const auto& c : { Case { 3000, 0.0625, 187.5, 3000 }, Case { 100, 0.015, 20, 100 },
                           Case { 30000, 0.9, 15000, 20000 }, Case { 5, 0.001, 20, 20 } })
    {
        SmileStrategy smile;
        smile.setCutoff (c.cutoff);
        smile.setLowShelfRatio (c.ratio);
        // 40 dB is more than the shelves allow: both end at 24 dB.
        smile.setGain (40);
        EXPECT_DOUBLE_EQ (smile.getLowShelf().getFrequency(), c.expectedLow) << c.cutoff;
        EXPECT_DOUBLE_EQ (smile.getHighShelf().getFrequency(), c.expectedHigh) << c.cutoff;
        EXPECT_DOUBLE_EQ (smile.getLowShelf().getGainDecibels(), 24.0);
        EXPECT_DOUBLE_EQ (smile.getHighShelf().getGainDecibels(), 24.0);
    }
}

TEST (LadderFilters, GainAtCutoffIsMinusSixDecibelsPerTwoPoles)
{
    struct Case
    {
        std::function<std::unique_ptr<ToneFilterStrategy>()> make;
        double expected;
    };
    // Each pole pair halves the level at the cutoff: two poles give 0.5 (-6 dB) and four give 0.25
    // (-12 dB), with resonance 0.
    const Case cases[] = {
        { [] { return std::make_unique<LowpassStrategy<2>>(); }, 0.5 },
        { [] { return std::make_unique<LowpassStrategy<4>>(); }, 0.25 },
        { [] { return std::make_unique<HighpassStrategy<2>>(); }, 0.5 },
        { [] { return std::make_unique<HighpassStrategy<4>>(); }, 0.25 },
    };
    for (const auto& c : cases)
    {
        auto s = c.make();
        s->setCutoff (1000);
        s->setResonance (0);
        s->setChoke (1);
        s->prepareToPlay (48000, 512, 1);
        EXPECT_NEAR (sineGain (*s, 1000, 48000), c.expected, 0.002) << s->getName();
    }
}

TEST (LadderFilters, PassbandIsUnityForAnyResonance)
{
    for (double k : { 0.0, 1.0, 3.5 })
    {
        LowpassStrategy<4> lp;
        lp.setCutoff (5000);
        lp.setResonance (k);
        lp.prepareToPlay (48000, 512, 1);
        // Resonance up to 3.5 must leave the passband at 1 to within 1 %. The closed-form ladder
        // magnitude tested below falls to 1/(1 + k) at DC.
        EXPECT_NEAR (sineGain (lp, 50, 48000, 0.01), 1.0, 0.01) << "low-pass k " << k;

        HighpassStrategy<4> hp;
        hp.setCutoff (100);
        hp.setResonance (k);
        hp.prepareToPlay (48000, 512, 1);
        // The high pass is tested at 12000 Hz, well above its 100 Hz cutoff. Its tolerance is
        // looser than the low pass's, 2 %.
        EXPECT_NEAR (sineGain (hp, 12000, 48000, 0.01), 1.0, 0.02) << "high-pass k " << k;
    }
}

TEST (LadderFilters, ParametersAreClamped)
{
    LadderTPTStage<4> ladder;
    ladder.setCutoff (30000);
    // Before any prepare the stage assumes 48000 Hz, so the cutoff ceiling is 21600 Hz and the
    // floor is 20 Hz. Resonance is held to [0, 3.9] and drive to [0.1, 10].
    EXPECT_DOUBLE_EQ (ladder.getCutoff(), 21600); // 0.45 x 48000 before any prepare
    ladder.setCutoff (5);
    EXPECT_DOUBLE_EQ (ladder.getCutoff(), 20);
    ladder.setResonance (9);
    EXPECT_DOUBLE_EQ (ladder.getResonance(), 3.9);
    ladder.setResonance (-1);
    EXPECT_DOUBLE_EQ (ladder.getResonance(), 0);
    ladder.setDrive (100);
    EXPECT_DOUBLE_EQ (ladder.getDrive(), 10);
    ladder.setDrive (0);
    EXPECT_DOUBLE_EQ (ladder.getDrive(), 0.1);

    // Preparing at a lower rate pulls a high cutoff down with it.
    ladder.setCutoff (20000);
    // Preparing re-applies the ceiling at the new rate, so the stored 20000 Hz falls to 9922.5 Hz.
    ladder.prepareToPlay (22050, 512, 2);
    EXPECT_DOUBLE_EQ (ladder.getCutoff(), 0.45 * 22050);
}

TEST (LadderFilters, FullResonancePeaksNearCutoffAndDecays)
{
    LowpassStrategy<4> lp;
    lp.setCutoff (1000);
    lp.setResonance (3.5);
    lp.prepareToPlay (48000, 512, 1);
    // At k = 3.5 the level at the cutoff is more than three times the input, while two octaves
    // below, at 250 Hz, it stays under 1.5.
    EXPECT_GT (sineGain (lp, 1000, 48000, 0.001), 3.0);
    EXPECT_LT (sineGain (lp, 250, 48000, 0.001), 1.5);

    for (double k : { 3.5, 3.9 })
    {
        LadderTPTStage<4> ladder;
        ladder.setCutoff (1000);
        ladder.setResonance (k);
        // The block size is prepared at 48000, so a single process call runs the whole one-second
        // impulse response.
        ladder.prepareToPlay (48000, 48000, 1);
        juce::AudioBuffer<double> impulse (1, 48000);
        impulse.clear();
        impulse.setSample (0, 0, 1.0);
        ladder.process (impulse);
        double early = 0, late = 0;
        for (int i = 0; i < 4800; ++i)
        {
            early += impulse.getSample (0, i) * impulse.getSample (0, i);
            late += impulse.getSample (0, 48000 - 4800 + i) * impulse.getSample (0, 48000 - 4800 + i);
        }
        EXPECT_TRUE (std::isfinite (late));
        // The energy of the last 0.1 s must be under a millionth of the first 0.1 s, even at the
        // 3.9 resonance limit: the ladder must decay rather than sustain oscillation.
        EXPECT_LT (late, early * 1e-6) << k;
    }
}

TEST (LadderFilters, LoudResonantInputStaysBounded)
{
    LowpassStrategy<4> lp;
    lp.setCutoff (800);
    lp.setResonance (3.9);
    lp.setChoke (10);
    lp.prepareToPlay (48000, 512, 2);
    auto buffer = noiseBuffer (2, 512);
    // Noise scaled to peaks near 20, with full resonance and choke 10, for 50 blocks. Only
    // finiteness is required.
    buffer.applyGain (20.0);
    for (int block = 0; block < 50; ++block)
    {
        lp.process (buffer);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
    }
}

TEST (LadderFilters, ChannelsBeyondThePreparedCountAreUntouched)
{
    LadderHighpassTPTStage<2> ladder;
    ladder.prepareToPlay (48000, 256, 2);
    auto buffer = noiseBuffer (3, 256);
    const auto input = buffer;
    ladder.process (buffer);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ (buffer.getSample (2, i), input.getSample (2, i));
    // The third channel is left bit-identical, and a changed sample on channel 0 shows that the
    // prepared channels really were filtered.
    EXPECT_NE (buffer.getSample (0, 10), input.getSample (0, 10));
}

TEST (LadderFilters, FatShelfStartsFromSilenceWhenRaisedAgain)
{
    // With the fat raised again after a block at 0, the result must equal a shelf that starts from
    // a cleared state, whatever it processed before.
    LowpassStrategy<2> lp;
    lp.setCutoff (20000);
    lp.setFat (100);
    lp.prepareToPlay (48000, 256, 1);
    auto loud = noiseBuffer (1, 256, 7);
    loud.applyGain (10.0);
    lp.process (loud);
    lp.setFat (0);
    juce::AudioBuffer<double> silence (1, 256);
    silence.clear();
    for (int i = 0; i < 40; ++i)
        lp.process (silence); // the ladder settles to zero, the idle shelf keeps its memories
    lp.setFat (100);
    juce::AudioBuffer<double> probe (1, 256);
    probe.clear();
    lp.process (probe);
    for (int i = 0; i < 256; ++i)
        ASSERT_NEAR (probe.getSample (0, i), 0.0, 1e-12) << i;
}

TEST (LadderMagnitude, MatchesClosedForms)
{
    EXPECT_NEAR (ladderLowpassMagnitude (1000, 1000, 0, 2), 0.5, 1e-12);
    EXPECT_NEAR (ladderLowpassMagnitude (1000, 1000, 0, 4), 0.25, 1e-12);
    EXPECT_NEAR (ladderHighpassMagnitude (1000, 1000, 0, 2), 0.5, 1e-12);
    for (int poles : { 2, 4 })
        for (double k : { 0.0, 1.0, 3.5 })
        {
            EXPECT_NEAR (ladderLowpassMagnitude (0, 1000, k, poles), 1.0 / (1.0 + k), 1e-12);
            EXPECT_NEAR (ladderHighpassMagnitude (1e9, 1000, k, poles), 1.0 / (1.0 + k), 1e-5);
        }
    // Four poles at full resonance: G^4 = -1/4 at the cutoff, so |H| = 0.25 / (1 - 0.875) = 2.
    EXPECT_NEAR (ladderLowpassMagnitude (1000, 1000, 3.5, 4), 2.0, 1e-12);
}

class ToneStageTest : public ::testing::Test
{
protected:
    void SetUp() override { stage.prepareToPlay (48000, 512, 2); }

    void setType (int type, double gainDb = 12.0)
    {
        // Only the type and gain vary. The cutoff is 1000 Hz and the other arguments are the same
        // in every call.
        stage.setParameters (type, 1000, 0.5, gainDb, 0, 0.0625, 1, 1, 1);
    }

    ToneStage stage;
};

TEST_F (ToneStageTest, StrategiesAreFoundByType)
{
    const char* names[] = { "Lowpass12dB", "Lowpass24dB", "LowShelf",     "HighShelf",    "Smile",
                            "Bell",        "Hysteresis",  "Highpass12dB", "Highpass24dB", "ImpulseResponse" };
    // Types 1 to 10 each map to a strategy in the order of names. Type 0 and out-of-range types
    // give nullptr.
    for (int type = 1; type <= 10; ++type)
    {
        ASSERT_NE (stage.getStrategy (type), nullptr);
        EXPECT_EQ (stage.getStrategy (type)->getName(), names[type - 1]);
    }
    EXPECT_EQ (stage.getStrategy (0), nullptr);
    EXPECT_EQ (stage.getStrategy (11), nullptr);
    EXPECT_EQ (stage.getStrategy (-1), nullptr);
    EXPECT_EQ (stage.getName(), "Tone");
}

TEST_F (ToneStageTest, OffHysteresisAndUnknownTypesPassAudioUnchanged)
{
    // Off (0), Hysteresis (7) and types without a strategy (11, -3) must pass input through sample
    // for sample. Channel 1 is the one compared.
    for (int type : { 0, 7, 11, -3 })
    {
        setType (type);
        auto buffer = noiseBuffer (2, 512);
        const auto input = buffer;
        stage.process (buffer);
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (buffer.getSample (1, i), input.getSample (1, i)) << type;
    }
}

TEST_F (ToneStageTest, SwitchingBackClearsTheStrategyState)
{
    setType ((int) ToneType::Bell);
    auto loud = noiseBuffer (2, 512);
    stage.process (loud);
    setType ((int) ToneType::LowShelf);
    auto other = noiseBuffer (2, 512, 3);
    stage.process (other);
    setType ((int) ToneType::Bell);
    juce::AudioBuffer<double> silence (2, 512);
    silence.clear();
    stage.process (silence);
    // A Bell with leftover memories would ring out here.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (silence.getSample (ch, i), 0.0);
}

TEST_F (ToneStageTest, ResonanceIsScaledToLadderFeedback)
{
    // Resonance 2.0 becomes ladder feedback 3.5, and the 30000 Hz cutoff is held to 21600 Hz. The
    // last argument, 50, ends at the drive ceiling of 10.
    stage.setParameters ((int) ToneType::Lowpass24, 30000, 2.0, 0, 0, 0.0625, 1, 1, 50);
    auto* lp = dynamic_cast<LowpassStrategy<4>*> (stage.getStrategy ((int) ToneType::Lowpass24));
    ASSERT_NE (lp, nullptr);
    EXPECT_DOUBLE_EQ (lp->getLadder().getResonance(), 3.5);
    EXPECT_DOUBLE_EQ (lp->getLadder().getCutoff(), 21600);
    EXPECT_DOUBLE_EQ (lp->getLadder().getDrive(), 10);
    EXPECT_TRUE (stage.isActive());
}

TEST_F (ToneStageTest, FrequencyGridSpansTenHertzToTwentyKilohertz)
{
    const auto& grid = stage.getFrequencyGrid();
    EXPECT_NEAR (grid.front(), 10.0, 1e-9);
    EXPECT_NEAR (grid.back(), 20000.0, 1e-7);
    // A constant ratio between neighbours, checked at both ends, shows the grid is spaced
    // geometrically. Indexing 511 means it has at least 512 points.
    EXPECT_NEAR (grid[511] / grid[510], grid[1] / grid[0], 1e-12);
}

TEST_F (ToneStageTest, SwitchingEveryTypeAllocatesNothingAtAnyChannelCount)
{
    for (const int channels : { 1, 2, 8 })
    {
        SCOPED_TRACE (channels);
        // The stage is re-prepared before the guard is created, so only the switching and
        // processing that follow fall inside the guarded span.
        stage.prepareToPlay (48000, 512, channels);
        auto buffer = noiseBuffer (channels, 512);
        test_support::RealtimeGuard guard;
        for (int round = 0; round < 2; ++round)
            for (int type = 0; type <= 10; ++type)
            {
                // Each of the 11 types, twice over, gets a different cutoff, from 500 to 1500 Hz,
                // and processes the same buffer in place.
                stage.setParameters (type, 500 + 100 * type, 0.7, 6, 50, 0.1, 2, 0.5, 2);
                stage.process (buffer);
            }
        EXPECT_TRUE (test_support::isRealtimeSafe (guard));
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < 512; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
    }
}

namespace
{
double rms (const juce::AudioBuffer<double>& buffer, int channel)
{
    double sum = 0.0;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        sum += buffer.getSample (channel, i) * buffer.getSample (channel, i);
    // Root mean square of one channel over the whole buffer. Unfiltered uniform noise gives about
    // 1/sqrt 3, near 0.577.
    return std::sqrt (sum / buffer.getNumSamples());
}

bool blockIsFinite (const juce::AudioBuffer<double>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (!std::isfinite (buffer.getSample (ch, i)))
                return false;
    return true;
}

// The eight types that filter audio. Off, Hysteresis and ImpulseResponse are left out.
const int kFilteringTypes[] = { (int) ToneType::Lowpass12,  (int) ToneType::Lowpass24,
                                (int) ToneType::LowShelf,   (int) ToneType::HighShelf,
                                (int) ToneType::Smile,      (int) ToneType::Bell,
                                (int) ToneType::Highpass12, (int) ToneType::Highpass24 };
} // namespace

// One NaN or infinite sample must not silence a channel for good: the block after it is sound in
// every filtering type.
TEST_F (ToneStageTest, EveryTypeRecoversFromANonFiniteSampleWithinOneBlock)
{
    for (const int type : kFilteringTypes)
        for (const double bad :
             { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
               -std::numeric_limits<double>::infinity() })
        {
            SCOPED_TRACE (testing::Message() << "type " << type << ", sample " << bad);
            // Each type and bad value starts from a fresh prepare, so no case inherits state from
            // the one before.
            stage.prepareToPlay (48000, 512, 2);
            stage.setParameters (type, 1000, 0.5, 6, 50, 0.1, 1, 1, 1);
            // Four blocks with seeds 0 to 3 put the filter in a non-trivial state before the bad
            // sample.
            for (unsigned block = 0; block < 4; ++block)
            {
                auto warmUp = noiseBuffer (2, 512, block);
                stage.process (warmUp);
            }
            auto broken = noiseBuffer (2, 512, 7);
            // The bad value goes only into channel 0 at sample 100. Channel 1 is checked next
            // block too, in case the fault crossed channels.
            broken.setSample (0, 100, bad);
            stage.process (broken);

            auto next = noiseBuffer (2, 512, 8);
            stage.process (next);
            ASSERT_TRUE (blockIsFinite (next));
            // 0.05 is far below the roughly 0.58 level of raw noise, so this shows the channel
            // carries signal again and has not gone silent.
            EXPECT_GT (rms (next, 0), 0.05);
            EXPECT_GT (rms (next, 1), 0.05);
        }
}

// A huge finite sample leaves no state non-finite: every block stays finite and the channel is back
// to the other channel's level once the filter's ringing has decayed.
TEST_F (ToneStageTest, EveryTypeRecoversFromAHugeSampleAsItsRingingDecays)
{
    for (const int type : kFilteringTypes)
    {
        SCOPED_TRACE (testing::Message() << "type " << type);
        stage.prepareToPlay (48000, 512, 2);
        stage.setParameters (type, 1000, 0.5, 6, 50, 0.1, 1, 1, 1);
        auto reference = noiseBuffer (2, 512, 9);
        stage.process (reference);
        auto broken = noiseBuffer (2, 512, 7);
        // 1e300 is finite but large enough for any overflow in the state to show up as infinity or
        // NaN.
        broken.setSample (0, 100, 1e300);
        stage.process (broken);
        ASSERT_TRUE (blockIsFinite (broken));

        // From 1e300 down to the signal takes about 690 time constants of the slowest filter (a
        // 20 Hz shelf: several seconds).
        bool recovered = false;
        // The wait is capped at 4000 blocks of 512, about 42.7 s at 48000 Hz, long enough for the
        // slowest shelf decay that the comment above describes.
        for (int n = 0; n < 4000 && !recovered; ++n)
        {
            // Seed 9 each block means every block replays the same noise as the reference block.
            auto block = noiseBuffer (2, 512, 9);
            stage.process (block);
            ASSERT_TRUE (blockIsFinite (block)) << "block " << n;
            // Recovered once channel 0's level is within 25 % of channel 1's. Channel 1 never saw
            // the huge sample.
            recovered = std::abs (rms (block, 0) - rms (block, 1)) < 0.25 * rms (block, 1);
        }
        EXPECT_TRUE (recovered);
    }
}
