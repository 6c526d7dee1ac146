/*
 * Checks LookupTableSet, a set of curve tables that are read by interpolated lookup and swapped by
 * a crossfade. The static reads (lookup, slopeAt, softKnee, crossfadeLookup) are tested on
 * hand-built tables for each edge mode, with and without the knee, and with non-finite input. The
 * handover tests follow the order the set expects: fill writeTable only while canAcceptTable
 * holds, call publishWriteTable, then let processBlock or takePendingTable take the table in.
 * Taking it in rotates the active, previous and write indices and starts a smoothstep fade whose
 * length follows the sample rate. A stress test then runs publication and processing on two
 * threads at once.
 */
#include "dsp/LookupTableSet.h"
#include "support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

using namespace dsp_core;

namespace
{
// Index of the last sample. One index step spans 2 / last in x, because the table covers -1 to 1.
constexpr int last = kCurveTableSize - 1;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Reference fade law 3g² − 2g³, with g clamped to [0, 1]. For example, g = 0.5 gives (3 − 1) ×
// 0.25 = 0.5, and any g past the end of the fade gives 1.
double smoothstep (double g)
{
    g = std::clamp (g, 0.0, 1.0);
    return (3.0 - 2.0 * g) * g * g;
}

// A table with a distinct, steep curve so that a wrong index shows up as a wrong value.
LookupTable shapedTable (int edgeMode, bool knee = false)
{
    LookupTable t;
    for (int i = 0; i < kCurveTableSize; ++i)
    {
        const double x = curveIndexToX (i);
        // tanh(3x) plus a small quadratic term is neither odd nor even, so a mirrored or
        // sign-flipped index reads a visibly different value.
        t.samples[(size_t) i] = std::tanh (3.0 * x) + 0.1 * x * x;
    }
    t.edgeMode = edgeMode;
    t.softKnee = knee;
    return t;
}

// Fills the free write table with one value and publishes it as structure version 1. If a table is
// still pending or a fade is running, the ASSERT records a fatal failure and returns before
// anything is written.
void publishConstant (LookupTableSet& set, double value, int edgeMode = kEdgeClamp)
{
    ASSERT_TRUE (set.canAcceptTable());
    set.writeTable().samples.fill (value);
    set.publishWriteTable (1, edgeMode, false);
}

// Shapes one mono block, filled with `input`, in place through processBlock and returns the
// result. Each call advances any running fade by numSamples and may take in a pending table.
std::vector<double> runBlock (LookupTableSet& set, int numSamples, double input = 0.25)
{
    std::vector<double> samples ((size_t) numSamples, input);
    double* channels[] = { samples.data() };
    set.processBlock (channels, 1, numSamples);
    return samples;
}

// Lets a fade that is running finish.
void settle (LookupTableSet& set)
{
    // Runs 64-sample blocks until nothing is pending and no fade runs, which is when
    // canAcceptTable can hold again.
    while (set.isCrossfading() || set.isPending())
        runBlock (set, 64);
}
} // namespace

//==============================================================================
TEST (LookupTableSet, FreshSetIsTheIdentityAndEndsAreExact)
{
    // A fresh set's active table is the identity, so evaluate returns x within 1e-12 across [-1,
    // 1].
    auto set = std::make_unique<LookupTableSet>();
    for (double x = -1.0; x <= 1.0; x += 0.000731)
        EXPECT_NEAR (set->evaluate (x), x, 1e-12) << x;

    // At exactly ±1 every edge mode must return the end samples unblended, so interpolation never
    // reaches past the table.
    for (int mode : { kEdgeClamp, kEdgeLinearExtrapolate, kEdgeMirror })
    {
        const auto t = shapedTable (mode);
        EXPECT_EQ (LookupTableSet::lookup (t, -1.0), t.samples[0]) << mode;
        EXPECT_EQ (LookupTableSet::lookup (t, 1.0), t.samples[last]) << mode;
    }
}

TEST (LookupTableSet, EdgeModesBeyondTheTable)
{
    const auto clamp = shapedTable (kEdgeClamp);
    // Truncation toward zero makes the two bounds asymmetric.
    for (double x : { 1.0 + 2.0 / last, 1.01, 7.0, 1e5 })
        EXPECT_DOUBLE_EQ (LookupTableSet::lookup (clamp, x), clamp.samples[last]) << x;
    // On the negative side, x must go more than four index steps past -1 before the result is
    // exactly samples[0]; on the positive side two steps past 1 already give samples[last].
    for (double x : { -1.0 - 4.001 / last, -1.01, -7.0, -1e5 })
        EXPECT_DOUBLE_EQ (LookupTableSet::lookup (clamp, x), clamp.samples[0]) << x;
    // Just outside the end the clamped neighbours give a small overshoot.
    EXPECT_NE (LookupTableSet::lookup (clamp, 1.0 + 1.0 / last), clamp.samples[last]);

    // Mirror reflects x about ±1 with a period of 4. So 3 reflects to -1 (samples[0]), -3 to 1
    // (samples[last]), -5 to 3 and then to -1, 1.5 to 0.5, -1.25 to -0.75, and 4.3 to 0.3.
    const auto mirror = shapedTable (kEdgeMirror);
    EXPECT_EQ (LookupTableSet::lookup (mirror, 3.0), mirror.samples[0]);
    EXPECT_EQ (LookupTableSet::lookup (mirror, -3.0), mirror.samples[last]);
    EXPECT_EQ (LookupTableSet::lookup (mirror, -5.0), mirror.samples[0]);
    EXPECT_NEAR (LookupTableSet::lookup (mirror, 1.5), LookupTableSet::lookup (mirror, 0.5), 1e-3);
    EXPECT_NEAR (LookupTableSet::lookup (mirror, -1.25), LookupTableSet::lookup (mirror, -0.75), 1e-3);
    EXPECT_NEAR (LookupTableSet::lookup (mirror, 0.3 + 4.0), LookupTableSet::lookup (mirror, 0.3), 1e-9);
}

TEST (LookupTableSet, LinearExtrapolationFollowsTheEndSlopesWithinItsLimits)
{
    // Copying the active identity table into the write table and publishing it with linear
    // extrapolation makes publishWriteTable compute the end slopes and store them in the table.
    auto set = std::make_unique<LookupTableSet>();
    // The identity steps 2/16383 per index: extrapolation continues the line.
    set->writeTable().samples = set->table (0).samples;
    set->publishWriteTable (3, kEdgeLinearExtrapolate, false);
    // The published table stays in the write slot until it is taken in, so writeTable still
    // returns it with its version and slopes.
    const auto& line = set->writeTable();
    EXPECT_EQ (line.structureVersion, 3);
    EXPECT_NEAR (line.leftSlope, 2.0 / last, 1e-15);
    EXPECT_NEAR (line.rightSlope, 2.0 / last, 1e-15);
    EXPECT_NEAR (LookupTableSet::lookup (line, 1.5), 1.5, 1e-9);
    EXPECT_NEAR (LookupTableSet::lookup (line, -3.0), -3.0, 1e-9);
    // Far beyond the ends, the continued line is clamped to ±extrapolationLimit.
    EXPECT_EQ (LookupTableSet::lookup (line, 100.0), LookupTableSet::extrapolationLimit);
    EXPECT_EQ (LookupTableSet::lookup (line, -100.0), -LookupTableSet::extrapolationLimit);

    // Steep ends are limited to 16 per index step; a non-finite result reads as 0.
    set->takePendingTable();
    // Taking the table in starts a fade, and settling that fade frees a write table for the next
    // publication.
    settle (*set);
    auto& steep = set->writeTable();
    steep.samples.fill (0.0);
    // Both end differences are −100 per index step: 0 − 100 on the left, −100 − 0 on the right.
    // Both are limited to −16.
    steep.samples[0] = 100.0;
    steep.samples[last] = -100.0;
    set->publishWriteTable (4, kEdgeLinearExtrapolate, false);
    EXPECT_EQ (steep.leftSlope, -16.0);
    EXPECT_EQ (steep.rightSlope, -16.0);
    // Even with limited slopes, results ten thousand units out stay within ±extrapolationLimit.
    for (double x : { -2.0, 2.0, 1e4, -1e4 })
    {
        const double y = LookupTableSet::lookup (steep, x);
        EXPECT_LE (std::abs (y), LookupTableSet::extrapolationLimit) << x;
    }
    // The table is edited after publication, so the NaN reaches the interpolation directly at
    // index 5's own x.
    steep.samples[5] = kNaN;
    EXPECT_EQ (LookupTableSet::lookup (steep, curveIndexToX (5)), 0.0);
}

TEST (LookupTableSet, SoftKneeValues)
{
    struct Case
    {
        double x, expected;
    };
    // Below 0.95 the knee passes x through. Between 0.95 and kneeLimit it follows 0.95 +
    // 0.05·sin(20(x − 0.95)), so 0.99 gives 0.95 + 0.05·sin(0.8). From kneeLimit on it holds at 1.
    // Negative x mirrors all of this with the sign flipped.
    const Case cases[] = { { 0.5, 0.5 },
                           { 0.95, 0.95 },
                           { -0.95, -0.95 },
                           { LookupTableSet::kneeLimit, 1.0 },
                           { 5.0, 1.0 },
                           { -5.0, -1.0 },
                           { 0.99, 0.95 + 0.05 * std::sin (20.0 * 0.04) },
                           { -0.99, -(0.95 + 0.05 * std::sin (20.0 * 0.04)) } };
    for (const auto& c : cases)
        EXPECT_NEAR (LookupTableSet::softKnee (c.x), c.expected, 1e-12) << c.x;

    // A kneed lookup of the identity is the knee itself.
    LookupTable kneed;
    // Identity samples make the table contribute x itself, so only the knee shapes the result.
    for (int i = 0; i < kCurveTableSize; ++i)
        kneed.samples[(size_t) i] = curveIndexToX (i);
    kneed.softKnee = true;
    for (double x : { 0.2, 0.97, 1.0, 1.02, 3.0, -0.98 })
        EXPECT_NEAR (LookupTableSet::lookup (kneed, x), LookupTableSet::softKnee (x), 1e-12) << x;
}

TEST (LookupTableSet, SlopeOfTheIdentityAndUnderTheKnee)
{
    // The identity rises 2 / last per step over an x step of 2 / last, so its slope is 1
    // everywhere inside.
    LookupTable identity;
    for (int i = 0; i < kCurveTableSize; ++i)
        identity.samples[(size_t) i] = curveIndexToX (i);
    for (double x : { -0.9, -0.3, 0.0, 0.41, 0.97 })
        EXPECT_NEAR (LookupTableSet::slopeAt (identity, x), 1.0, 1e-9) << x;

    identity.softKnee = true;
    EXPECT_NEAR (LookupTableSet::slopeAt (identity, 0.5), 1.0, 1e-9);
    // Under the knee the slope is the derivative cos(20(x − 0.95)), so 0.99 gives cos(0.8). From
    // kneeLimit outward, where the knee holds ±1, the slope is exactly 0.
    EXPECT_NEAR (LookupTableSet::slopeAt (identity, 0.99), std::cos (20.0 * 0.04), 1e-6);
    for (double x : { LookupTableSet::kneeLimit, 1.2, -4.0 })
        EXPECT_EQ (LookupTableSet::slopeAt (identity, x), 0.0) << x;
}

TEST (LookupTableSet, NonFiniteAndHugeInputsStayInsideTheTables)
{
    // Every edge mode, with and without the knee, is fed NaN, ±infinity and huge magnitudes. All
    // three static reads must still return finite values.
    for (int mode : { kEdgeClamp, kEdgeLinearExtrapolate, kEdgeMirror })
        for (bool knee : { false, true })
        {
            const auto t = shapedTable (mode, knee);
            for (double x : { kNaN, kInf, -kInf, 1e9, -1e9, 3e5, -3e5, 1e300 })
            {
                EXPECT_TRUE (std::isfinite (LookupTableSet::lookup (t, x))) << mode << " " << x;
                EXPECT_TRUE (std::isfinite (LookupTableSet::slopeAt (t, x))) << mode << " " << x;
                EXPECT_TRUE (std::isfinite (LookupTableSet::crossfadeLookup (t, t, x, 0.5, 0.5))) << mode;
            }
            // NaN reads as 0.
            EXPECT_EQ (LookupTableSet::lookup (t, kNaN), LookupTableSet::lookup (t, 0.0)) << mode;
        }
}

TEST (LookupTableSet, CrossfadeLookupUsesTheIncomingEdgeModeAndEachTablesSlopes)
{
    // Both tables have equal samples but different edge modes. Inside the table only the weights
    // decide: (1, 0) must reproduce `from` and (0, 1) must reproduce `to`.
    auto from = shapedTable (kEdgeClamp);
    auto to = shapedTable (kEdgeMirror);
    for (double x : { -0.7, 0.1, 0.99 })
    {
        EXPECT_NEAR (LookupTableSet::crossfadeLookup (from, to, x, 1.0, 0.0),
                     LookupTableSet::lookup (from, x), 1e-12);
        EXPECT_NEAR (LookupTableSet::crossfadeLookup (from, to, x, 0.0, 1.0), LookupTableSet::lookup (to, x),
                     1e-12);
    }
    // Beyond the end the mirror of `to` decides for both sides.
    EXPECT_NEAR (LookupTableSet::crossfadeLookup (from, to, 3.0, 0.5, 0.5), from.samples[0], 1e-12);
}

//==============================================================================
TEST (LookupTableSetHandover, FadeLengthFollowsTheSampleRate)
{
    struct Case
    {
        double rate;
        int length;
    };
    // An unset rate gives 441. A set rate gives about 5 ms, truncated: 44100 × 0.005 = 220.5
    // becomes 220, 48000 gives 240 and 96000 gives 480.
    const Case cases[] = { { -1.0, 441 }, { 44100.0, 220 }, { 48000.0, 240 }, { 96000.0, 480 } };
    for (const auto& c : cases)
    {
        auto set = std::make_unique<LookupTableSet>();
        if (c.rate > 0.0)
            set->setSampleRate (c.rate);
        EXPECT_EQ (set->getCrossfadeLength(), c.length) << c.rate;

        // The fade lasts exactly that many samples.
        publishConstant (*set, 1.0);
        // The take-in happens in this first block. After length − 1 samples the fade still runs,
        // and one more sample ends it.
        runBlock (*set, c.length - 1);
        EXPECT_TRUE (set->isCrossfading()) << c.rate;
        runBlock (*set, 1);
        EXPECT_FALSE (set->isCrossfading()) << c.rate;
    }
}

TEST (LookupTableSetHandover, FadeFollowsTheSmoothstepLaw)
{
    auto set = std::make_unique<LookupTableSet>();
    // A settled fade to the constant 0 comes first, so the next fade, from 0 to 1, outputs its
    // weight directly: out[n] = smoothstep(n / 441), and 1 from n = 441 on.
    publishConstant (*set, 0.0);
    settle (*set);
    publishConstant (*set, 1.0);
    const auto out = runBlock (*set, 512);
    for (int n = 0; n < 512; ++n)
        EXPECT_NEAR (out[(size_t) n], smoothstep (n / 441.0), 1e-12) << n;
}

TEST (LookupTableSetHandover, TakeInRotatesTheIndicesAndNothingWithoutAPendingTable)
{
    auto set = std::make_unique<LookupTableSet>();
    // With nothing pending, takePendingTable leaves the initial indices 0, 1 and 2 and starts no
    // fade.
    set->takePendingTable();
    EXPECT_EQ (set->getActiveIndex(), 0);
    EXPECT_EQ (set->getPreviousIndex(), 1);
    EXPECT_EQ (set->getWriteIndex(), 2);
    EXPECT_FALSE (set->isCrossfading());

    publishConstant (*set, 0.5);
    EXPECT_FALSE (set->canAcceptTable());
    // Taking in rotates the slots. The pending write table (2) becomes active, the old active (0)
    // becomes previous, and the old previous (1) becomes the new write table.
    set->takePendingTable();
    EXPECT_EQ (set->getActiveIndex(), 2);
    EXPECT_EQ (set->getPreviousIndex(), 0);
    EXPECT_EQ (set->getWriteIndex(), 1);
    EXPECT_TRUE (set->isCrossfading());
    EXPECT_FALSE (set->isPending());
    EXPECT_FALSE (set->canAcceptTable()); // held back until the fade ends
}

TEST (LookupTableSetHandover, RetakeMidFadeContinuesFromWhatIsHeard)
{
    auto set = std::make_unique<LookupTableSet>();
    set->setSampleRate (48000.0); // 240 samples
    publishConstant (*set, 0.0);
    settle (*set);

    publishConstant (*set, 1.0);
    // These 100 samples run inside a 240-sample fade from 0 to 1, so the fade now sits at position
    // 100.
    const auto first = runBlock (*set, 100);
    const double heard = smoothstep (100.0 / 240.0); // the next sample of the running fade

    // The render side never publishes during a fade; a direct publication exercises the freeze.
    set->writeTable().samples.fill (-2.0);
    set->publishWriteTable (2, kEdgeMirror, false);
    const int writeBefore = set->getWriteIndex();
    // This block takes in the retake. The blend being heard is frozen into the previous table, and
    // a new fade toward −2 starts from position 0.
    const auto second = runBlock (*set, 300);

    EXPECT_NEAR (first.back(), smoothstep (99.0 / 240.0), 1e-12);
    EXPECT_NEAR (second[0], heard, 1e-12);
    // Each sample is heard + (−2 − heard) × smoothstep(n / 240). At n = 240 the fade is over and
    // the plain −2 is read.
    EXPECT_NEAR (second[1], heard + (-2.0 - heard) * smoothstep (1.0 / 240.0), 1e-12);
    EXPECT_NEAR (second[239], heard + (-2.0 - heard) * smoothstep (239.0 / 240.0), 1e-12);
    EXPECT_EQ (second[240], -2.0);
    // The frozen table takes the incoming edge mode; the old active table becomes the write table.
    EXPECT_EQ (set->table (set->getPreviousIndex()).edgeMode, kEdgeMirror);
    EXPECT_NE (set->getWriteIndex(), writeBefore);
}

TEST (LookupTableSetHandover, FadeEndingInsideABlockSwitchesToThePlainLookup)
{
    auto set = std::make_unique<LookupTableSet>();
    set->setSampleRate (44100.0); // 220 samples
    set->writeTable().samples = shapedTable (kEdgeClamp).samples;
    set->publishWriteTable (1, kEdgeClamp, false);

    // A sine input gives every sample a different x, so blended and plain lookups can be told
    // apart.
    std::vector<double> in (512);
    for (size_t n = 0; n < in.size(); ++n)
        in[n] = std::sin (0.05 * (double) n) * 0.9;
    auto out = in;
    double* channels[] = { out.data() };
    set->processBlock (channels, 1, 512);

    const auto& incoming = set->table (set->getActiveIndex());
    EXPECT_FALSE (set->isCrossfading());
    // Sample 219 is the fade's last, with weight smoothstep(219 / 220) < 1. From 220 on, the
    // output must equal the plain lookup exactly, not just nearly.
    EXPECT_NE (out[219], LookupTableSet::lookup (incoming, in[219]));
    for (size_t n = 220; n < 512; ++n)
        ASSERT_EQ (out[n], LookupTableSet::lookup (incoming, in[n])) << n;
}

TEST (LookupTableSetHandover, ChannelsShareOneFadePosition)
{
    auto set = std::make_unique<LookupTableSet>();
    // Both channels read the same weight at each sample. The shared position advances by the block
    // length, not by length × channels.
    publishConstant (*set, 1.0);
    std::vector<double> left (64, -0.3), right (64, 0.8);
    double* channels[] = { left.data(), right.data() };
    set->processBlock (channels, 2, 64);
    for (size_t n = 0; n < 64; ++n)
    {
        // identity -> 1: (1 - w) x + w
        const double w = smoothstep (n / 441.0);
        EXPECT_NEAR (left[n], (1.0 - w) * -0.3 + w, 1e-12);
        EXPECT_NEAR (right[n], (1.0 - w) * 0.8 + w, 1e-12);
    }
    EXPECT_EQ (set->getCrossfadePosition(), 64);
}

TEST (LookupTableSetHandover, SampleRateChangesEndOrShortenTheFade)
{
    auto set = std::make_unique<LookupTableSet>();
    publishConstant (*set, 1.0);
    // This leaves the default 441-sample fade 300 samples in.
    runBlock (*set, 300);
    set->setSampleRate (48000.0); // 240 <= 300: ends at once
    EXPECT_FALSE (set->isCrossfading());
    EXPECT_EQ (runBlock (*set, 1)[0], 1.0);

    // A rate giving no fade at all switches at the block start, without dividing by zero.
    for (double rate : { 100.0, 0.0, kNaN })
    {
        // 100 × 0.005 = 0.5 truncates to 0, and 0 and NaN also give length 0. Each publication
        // then switches fully at the first sample of the block.
        set->setSampleRate (rate);
        EXPECT_EQ (set->getCrossfadeLength(), 0) << rate;
        publishConstant (*set, 3.0);
        EXPECT_EQ (runBlock (*set, 4)[0], 3.0) << rate;
        EXPECT_FALSE (set->isCrossfading());
        EXPECT_EQ (set->evaluate (0.1), 3.0);
        // One more publication and take-in leaves the write table free for the next pass's
        // publishConstant, which asserts canAcceptTable.
        set->writeTable().samples.fill (0.0);
        set->publishWriteTable (1, kEdgeClamp, false);
        runBlock (*set, 1);
    }
}

TEST (LookupTableSetHandover, EvaluateAndAdvanceMatchProcessBlock)
{
    // Through a whole fade and past it, for each edge mode and with the soft knee: the per-sample
    // reads (evaluate, evaluateSlope and the two at once) give what processBlock gives, bit for bit.
    const struct
    {
        int edgeMode;
        bool knee;
    } cases[] = { { kEdgeMirror, false }, { kEdgeLinearExtrapolate, false }, { kEdgeClamp, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "edge mode " << c.edgeMode << ", knee " << c.knee);
        // Both sets get the same publication. `a` shapes one whole block, while `b` is stepped one
        // sample at a time.
        auto a = std::make_unique<LookupTableSet>();
        auto b = std::make_unique<LookupTableSet>();
        for (auto* set : { a.get(), b.get() })
        {
            set->writeTable().samples = shapedTable (c.edgeMode).samples;
            set->publishWriteTable (1, c.edgeMode, c.knee);
        }
        std::vector<double> in (600);
        for (size_t n = 0; n < in.size(); ++n)
            in[n] = 1.3 * std::sin (0.01 * (double) n);
        auto out = in;
        double* channels[] = { out.data() };
        a->processBlock (channels, 1, (int) out.size());

        // takePendingTable starts b's fade just as the take-in inside processBlock did for `a`.
        b->takePendingTable();
        ASSERT_TRUE (b->isCrossfading());
        for (size_t n = 0; n < in.size(); ++n)
        {
            ASSERT_EQ (b->evaluate (in[n]), out[n]) << n;
            double value = 0.0, slope = 0.0;
            b->evaluateWithSlope (in[n], value, slope);
            ASSERT_EQ (value, out[n]) << n;
            ASSERT_EQ (slope, b->evaluateSlope (in[n])) << n;
            // advanceCrossfade moves b's fade one sample, matching processBlock's per-sample step.
            // 600 steps run past the default 441-sample fade.
            b->advanceCrossfade();
        }
        EXPECT_FALSE (b->isCrossfading());
        // After the fade, evaluateSlope reads the active table alone.
        EXPECT_EQ (b->evaluateSlope (0.0), LookupTableSet::slopeAt (b->table (b->getActiveIndex()), 0.0));
    }
}

TEST (LookupTableSetHandover, AudioPathAllocatesNothing)
{
    auto set = std::make_unique<LookupTableSet>();
    std::vector<double> left (512, 0.2), right (512, -0.7);
    double* channels[] = { left.data(), right.data() };
    publishConstant (*set, 0.5);

    // The guard covers the calls on the audio side: a block inside the fade, a publication made
    // during that fade, the block that takes it in, and single-sample reads.
    test_support::RealtimeGuard guard;
    set->processBlock (channels, 2, 100);
    set->writeTable().samples.fill (0.1);
    set->publishWriteTable (2, kEdgeLinearExtrapolate, true);
    set->processBlock (channels, 2, 512); // take-in with the freeze pass
    set->evaluate (0.3);
    set->advanceCrossfade();
    EXPECT_TRUE (test_support::isRealtimeSafe (guard));
}

//==============================================================================
// The render side publishes constant tables as fast as the protocol lets it while the audio thread
// shapes blocks. Every output sample must be a blend of two consecutive constants: independent of x
// (a torn table would not be), never falling, never past the newest published value.
TEST (LookupTableSetStress, ConcurrentPublicationOnlyEverBlendsConsecutiveTables)
{
    auto set = std::make_unique<LookupTableSet>();
    set->setSampleRate (8000.0); // 40-sample fades: many handovers per second
    std::atomic<bool> stop { false };
    std::atomic<int> published { 0 };

    // The render thread spins until a table can be accepted, writes the next integer into every
    // sample, then publishes. The published values therefore rise by one each time.
    std::thread renderSide (
        [&]
        {
            int value = 0;
            while (!stop.load())
            {
                if (!set->canAcceptTable())
                {
                    std::this_thread::yield();
                    continue;
                }
                auto& table = set->writeTable();
                ++value;
                for (auto& s : table.samples)
                    s = value;
                published.store (value); // before publishing: the audio side may take it in at once
                set->publishWriteTable (value, kEdgeClamp, false);
            }
        });

    constexpr int blockSize = 32;
    std::vector<double> left ((size_t) blockSize), right ((size_t) blockSize);
    double* channels[] = { left.data(), right.data() };
    // previous carries over between blocks, so the no-falling check also spans block boundaries.
    double previous = -1.0;
    int failures = 0;
    // The deadline only guards against a hang: on a loaded machine the threads may be scheduled rarely.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (30);
    while (published.load() < 300 && failures == 0 && std::chrono::steady_clock::now() < deadline)
    {
        for (int n = 0; n < blockSize; ++n)
        {
            left[(size_t) n] = -0.9 + 0.05 * n;
            right[(size_t) n] = 0.8 - 0.03 * n;
        }
        // Reading the newest value before and after the block bounds what the block may hold: any
        // table taken in during the block was published by newestAfter.
        const int newestBefore = published.load();
        set->processBlock (channels, 2, blockSize);
        const int newestAfter = published.load();
        for (int n = 0; n < blockSize; ++n)
        {
            // Value 2 can only be published after the fade to 1 has ended, so once newestBefore
            // reaches 2 every fade the block can hear runs between constants.
            const double y = left[(size_t) n];
            // Identity -> 1 blends depend on x; afterwards both channels agree.
            if (newestBefore >= 2
                && (std::abs (y - right[(size_t) n]) > 1e-12 || y < previous - 1e-12
                    || y > newestAfter + 1e-12))
                ++failures;
            previous = y;
        }
    }
    // The render thread is stopped and joined before the set is destroyed.
    stop.store (true);
    renderSide.join();
    EXPECT_EQ (failures, 0);
    // Fewer than 300 publications means the deadline ended the loop rather than the count.
    EXPECT_GE (published.load(), 300);
}
