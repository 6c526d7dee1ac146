/*
 * Tests `HysteresisModel` and `HysteresisStage`. It checks the model's loop width, non-finite
 * input and input past 10, and the stage's exact table path when hysteresis is off. With
 * hysteresis on, the stage is compared with `ReferenceModel`, a model reading its own
 * `LookupTableSet` through callbacks. That set is stepped the way the stage steps its set: take
 * the pending table at block start, then advance the crossfade once per sample. Later tests cover
 * the warm-up and smoothstep fades when switching on and off, re-preparing inside
 * `OversamplingWrapper`, and shaping through a `SeamlessTransferFunction`'s live curve.
 */
#include "PipelineTestStages.h"
#include "dsp/LaneMixer.h"
#include "dsp/LookupTableSet.h"
#include "dsp/SeamlessTransferFunction.h"
#include "dsp/pipeline/AudioPipeline.h"
#include "dsp/pipeline/HysteresisModel.h"
#include "dsp/pipeline/HysteresisStage.h"
#include "dsp/pipeline/OversamplingWrapper.h"
#include "support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

using namespace dsp_core;
using namespace dsp_core::audio_pipeline;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kTransition = 1200; // 25 ms at 48 kHz

// Publishes a curve into the set and lets the handover finish, so the set plays it settled.
void loadCurve (LookupTableSet& set, const std::function<double (double)>& f, int edgeMode = kEdgeClamp,
                bool knee = false)
{
    // Samples `f` at each table index's x. The edge mode and knee are published with the table, so
    // each test's edge handling travels with its curve.
    auto& table = set.writeTable();
    for (int i = 0; i < kCurveTableSize; ++i)
        table.samples[(size_t) i] = f (curveIndexToX (i));
    set.publishWriteTable (1, edgeMode, knee);
    set.takePendingTable();
    while (set.isCrossfading())
        set.advanceCrossfade();
}

// Unlike `loadCurve`, it stops after publishing. The table stays pending until the next reader
// takes it in at block start, which is how the handover test starts a crossfade partway through
// the run.
void publishCurve (LookupTableSet& set, const std::function<double (double)>& f)
{
    auto& table = set.writeTable();
    for (int i = 0; i < kCurveTableSize; ++i)
        table.samples[(size_t) i] = f (curveIndexToX (i));
    set.publishWriteTable (2, kEdgeClamp, false);
}

double softClip (double x)
{
    // Scaled so that softClip(±1) = ±1: tanh(2x) is divided by its value at x = 1.
    return std::tanh (2.0 * x) / std::tanh (2.0);
}

// A model stepped through its std::function callbacks on a table set of its own, driven the way the
// stage drives its set: take-in at block start, one fade step per sample position.
struct ReferenceModel
{
    explicit ReferenceModel (double rate)
    {
        model.prepare (rate);
        // The callbacks capture `this` and read through `set` on every call, so they always
        // evaluate whichever table the set currently plays.
        model.setTransferFunction ([this] (double x) { return set->evaluate (x); });
        model.setTransferSlope ([this] (double x) { return set->evaluateSlope (x); });
        set->setSampleRate (rate);
    }

    std::unique_ptr<LookupTableSet> set = std::make_unique<LookupTableSet>();
    HysteresisModel model;
};

// Every stage test loops over both entries, so the baseline and AVX2/FMA paths each face the same
// expectations.
constexpr VectorInstructions kInstructionSets[] = { VectorInstructions::Baseline,
                                                    VectorInstructions::Avx2Fma };

std::string nameOf (VectorInstructions instructions)
{
    return instructions == VectorInstructions::Baseline ? "baseline" : "AVX2/FMA";
}

juce::AudioBuffer<double> sine (int channels, int samples, double frequency, double amplitude)
{
    return pipeline_test::sineBuffer (channels, samples, frequency, kRate, amplitude);
}
} // namespace

TEST (HysteresisModel, WidthOpensTheLoopAroundTheDrawnCurve)
{
    // The loop's opening: the output difference at x = 0 between the rising and the falling half of a
    // 50 Hz cycle, after the model has settled.
    auto loopOpening = [] (double width)
    {
        auto set = std::make_unique<LookupTableSet>();
        HysteresisModel model;
        model.prepare (kRate);
        model.setTransferFunction ([&] (double x) { return set->evaluate (x); });
        model.setTransferSlope ([&] (double x) { return set->evaluateSlope (x); });
        model.setLoopWidth (width);
        // 960 samples per cycle at 48 kHz is 50 Hz. Only the tenth cycle (i >= 9 * period) is
        // measured, after nine cycles of settling.
        const int period = 960;
        double rising = 0.0, falling = 0.0, maxDeviation = 0.0;
        for (int i = 0; i < 10 * period; ++i)
        {
            const double x = 0.8 * std::sin (2.0 * juce::MathConstants<double>::pi * i / period);
            const double y = model.processSample (x);
            EXPECT_TRUE (std::isfinite (y));
            if (i >= 9 * period)
            {
                maxDeviation = std::max (maxDeviation, std::abs (y - x));
                // Sample i % period == 0 is the sine's rising zero crossing and period/2 its
                // falling one. So rising - falling is the gap between the loop's two branches at x
                // = 0.
                if (i % period == 0)
                    rising = y;
                if (i % period == period / 2)
                    falling = y;
            }
        }
        return std::make_pair (rising - falling, maxDeviation);
    };

    const auto [thin, thinDeviation] = loopOpening (0.0);
    const auto [wide, wideDeviation] = loopOpening (1.0);
    // Width 0 must stay within 0.05 of a closed loop. Width 1 must open the loop to more than five
    // times that gap and deviate further from the input.
    EXPECT_LT (std::abs (thin), 0.05) << "width 0 follows the identity curve closely";
    EXPECT_LT (thinDeviation, 0.1);
    EXPECT_GT (std::abs (wide), 5.0 * std::abs (thin)) << thin << " vs " << wide;
    EXPECT_GT (wideDeviation, thinDeviation);
}

TEST (HysteresisModel, NonFiniteInputGivesZeroAndTheNextSampleStartsFromAClearedModel)
{
    // `fresh` is only prepared, so its outputs are those of a cleared model. After NaN and
    // infinity, the used model must match it exactly on the next four inputs.
    HysteresisModel model, fresh;
    model.prepare (kRate);
    fresh.prepare (kRate);
    // 300 samples of a slow sine leave a nonzero magnetisation, asserted so that the clear has
    // something to clear.
    for (int i = 0; i < 300; ++i)
        model.processSample (0.7 * std::sin (0.01 * i));
    ASSERT_NE (model.getMagnetisation(), 0.0);

    for (double bad : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        EXPECT_EQ (model.processSample (bad), 0.0);
        EXPECT_EQ (model.getMagnetisation(), 0.0);
    }
    for (double x : { 0.3, 0.35, 0.2, -0.4 })
        EXPECT_EQ (model.processSample (x), fresh.processSample (x)) << x;
}

TEST (HysteresisModel, InputBeyondTenActsAsTenAndOutputStaysWithinTwentyFourDecibels)
{
    // A curve that saturates at 18 drives the magnetisation past the +24 dB output limit.
    auto steep = [] (double q) { return 18.0 * std::tanh (q); };
    auto steepSlope = [] (double q) { return 18.0 / (std::cosh (q) * std::cosh (q)); };

    HysteresisModel clipped, limited;
    for (auto* m : { &clipped, &limited })
    {
        m->prepare (kRate);
        m->setTransferFunction (steep);
        m->setTransferSlope (steepSlope);
    }

    double peak = 0.0;
    for (int i = 0; i < 20000; ++i)
    {
        // x rises by 0.002 per sample, reaches 10 at sample 5000 and then holds. From there the
        // first model gets 40 instead, and identical outputs show that input above 10 acts as 10.
        const double x = std::min (10.0, i * 0.002);
        const double overdriven = x >= 10.0 ? 40.0 : x;
        const double a = clipped.processSample (overdriven);
        const double b = limited.processSample (x);
        ASSERT_EQ (a, b) << i;
        peak = std::max (peak, std::abs (a));
    }
    // The curve's 18 * tanh would carry the output past the limit, so the peak equals
    // `kOutputLimit` exactly. A magnetisation above it shows that only the output is limited.
    EXPECT_EQ (peak, HysteresisModel::kOutputLimit);
    EXPECT_GT (clipped.getMagnetisation(), HysteresisModel::kOutputLimit) << "the state is not clipped";
}

TEST (HysteresisStage, WithHysteresisOffEverySampleOfEveryChannelIsTheTableLookup)
{
    struct Case
    {
        int edgeMode;
        bool knee;
    };
    for (const auto instructions : kInstructionSets)
        for (const auto& c : { Case { kEdgeClamp, false }, Case { kEdgeLinearExtrapolate, false },
                               Case { kEdgeMirror, false }, Case { kEdgeClamp, true } })
        {
            SCOPED_TRACE (nameOf (instructions) + ", edge mode " + std::to_string (c.edgeMode)
                          + (c.knee ? " with knee" : ""));
            auto set = std::make_unique<LookupTableSet>();
            loadCurve (
                *set, [] (double x) { return 8.0 * softClip (x); }, c.edgeMode, c.knee);
            HysteresisStage stage (set.get());
            stage.setHysteresisEnabled (false);
            stage.setVectorInstructions (instructions);
            stage.prepareToPlay (kRate, 512, 3);
            // Prepared with hysteresis off, the stage is inactive and plays only the table.
            EXPECT_FALSE (stage.isActive());

            // Inside and beyond [-1, 1], with the odd sample count leaving a single sample at the end;
            // channel 0 stays inside, where whole groups of samples take the vector path.
            auto buffer = pipeline_test::noiseBuffer (3, 511, 3.0);
            // The 0.33 gain turns noise of amplitude 3 into at most 0.99 on channel 0, inside the
            // table. The NaN and the 1e9 check that extreme inputs take the same lookup.
            buffer.applyGain (0, 0, 511, 0.33);
            buffer.setSample (1, 7, std::numeric_limits<double>::quiet_NaN());
            buffer.setSample (2, 9, 1e9);
            juce::AudioBuffer<double> input;
            input.makeCopyOf (buffer);
            stage.process (buffer);
            const auto& active = set->table (set->getActiveIndex());
            for (int ch = 0; ch < 3; ++ch)
                for (int i = 0; i < 511; ++i)
                {
                    const double expected = LookupTableSet::lookup (active, input.getSample (ch, i));
                    // NaN never compares equal, so a NaN expectation is checked with `isnan`
                    // instead.
                    if (std::isnan (expected))
                        ASSERT_TRUE (std::isnan (buffer.getSample (ch, i)));
                    else
                        ASSERT_EQ (buffer.getSample (ch, i), expected) << ch << " " << i;
                }
        }
}

TEST (HysteresisStage, SteadyHysteresisMatchesTheModelThroughItsCallbacksAcrossATableHandover)
{
    struct Case
    {
        int edgeMode;
        bool knee;
        double amplitude; // beyond 1 the curve is read past the table's ends
    };
    for (const auto instructions : kInstructionSets)
        for (const auto& c :
             { Case { kEdgeClamp, false, 1.1 }, Case { kEdgeLinearExtrapolate, false, 1.1 },
               Case { kEdgeClamp, true, 1.1 }, Case { kEdgeClamp, false, 3.0 },
               Case { kEdgeLinearExtrapolate, false, 3.0 }, Case { kEdgeMirror, false, 1.4 } })
        {
            SCOPED_TRACE (nameOf (instructions) + ", edge mode " + std::to_string (c.edgeMode)
                          + (c.knee ? " with knee" : "") + ", amplitude " + std::to_string (c.amplitude));
            auto set = std::make_unique<LookupTableSet>();
            // The reference and the second channel share one table set. The stage works on its own
            // set loaded with the same curve and edge settings, so both sets hand over in step.
            ReferenceModel reference (kRate);
            HysteresisModel secondChannel;
            secondChannel.setTransferFunction ([&] (double x) { return reference.set->evaluate (x); });
            secondChannel.setTransferSlope ([&] (double x) { return reference.set->evaluateSlope (x); });
            loadCurve (*set, softClip, c.edgeMode, c.knee);
            loadCurve (*reference.set, softClip, c.edgeMode, c.knee);

            HysteresisStage stage (set.get());
            stage.setVectorInstructions (instructions);
            stage.setLoopWidth (0.7);
            for (auto* model : { &reference.model, &secondChannel })
            {
                model->setLoopWidth (0.7);
                model->prepare (kRate); // settles the width, as the stage's prepare does
            }
            stage.prepareToPlay (kRate, 256, 3);
            reference.set->setSampleRate (kRate);
            ASSERT_TRUE (stage.isActive()) << "prepared with hysteresis requested";

            // Channel 1 differs from channel 0, so the two models are told apart.
            auto input = sine (3, 256 * 8, 220.0, c.amplitude);
            // Scales channel 1 by -0.6, so it differs from channel 0.
            input.applyGain (1, 0, input.getNumSamples(), -0.6);
            for (int block = 0; block < 8; ++block)
            {
                if (block == 3) // a new curve arrives: the next blocks shape through the crossfade
                {
                    publishCurve (*set, [] (double x) { return 0.5 * x; });
                    publishCurve (*reference.set, [] (double x) { return 0.5 * x; });
                }
                if (block == 6) // the loop width ramps over the next 10 ms
                {
                    stage.setLoopWidth (0.2);
                    reference.model.setLoopWidth (0.2);
                    secondChannel.setLoopWidth (0.2);
                }
                // `chunk` refers to 256 samples of `input` starting at block * 256, so
                // `stage.process` writes into `input` in place.
                juce::AudioBuffer<double> chunk (input.getArrayOfWritePointers(), 3, block * 256, 256);
                juce::AudioBuffer<double> original;
                original.makeCopyOf (chunk); // a plain copy of a referencing buffer would alias it
                {
                    test_support::RealtimeGuard guard; // blocks 3 to 5 shape through the handover
                    stage.process (chunk);
                    ASSERT_TRUE (test_support::isRealtimeSafe (guard)) << "block " << block;
                }

                // Takes the pending table once per block and advances the crossfade once per
                // sample after both channels have read. Both reference channels thus see the same
                // fade position at each sample.
                reference.set->takePendingTable();
                for (int i = 0; i < 256; ++i)
                {
                    const double first = reference.model.processSample (original.getSample (0, i));
                    const double second = secondChannel.processSample (original.getSample (1, i));
                    reference.set->advanceCrossfade();
                    // The stereo step reads the curve from per-segment polynomial rows and reassociates
                    // a few products, so it matches the callbacks to rounding, not bit for bit. A wrong
                    // segment, slope or sign is off by orders of magnitude more than this.
                    ASSERT_NEAR (chunk.getSample (0, i), first, 1e-12) << block << " " << i;
                    ASSERT_NEAR (chunk.getSample (1, i), second, 1e-12) << block << " " << i;
                    // The third channel must come out bit-identical: only channels 0 and 1 are
                    // shaped here.
                    ASSERT_EQ (chunk.getSample (2, i), original.getSample (2, i))
                        << "third channel untouched";
                }
            }
        }
}

TEST (HysteresisStage, SwitchingOnWarmsUpThenCrossfadesWithTheSmoothstep)
{
    auto set = std::make_unique<LookupTableSet>();
    ReferenceModel reference (kRate);
    loadCurve (*set, softClip);
    loadCurve (*reference.set, softClip);

    HysteresisStage stage (set.get());
    stage.setHysteresisEnabled (false);
    stage.prepareToPlay (kRate, 500, 2);
    // 1200 samples is 25 ms at 48 kHz.
    EXPECT_EQ (stage.getTransitionLength(), kTransition);
    stage.setHysteresisEnabled (true);
    // The makeup gain of 1.2 is reached from 1.0 in steps of 0.2/480, over 480 samples, or 10 ms
    // at 48 kHz.
    stage.setMakeupGain (1.2);

    // Nine blocks of 500 cross both transition boundaries (1200, 2400) inside a block.
    const int total = 4500;
    auto signal = sine (2, total, 330.0, 0.9);
    // Copies the input before processing, since each block overwrites `signal` in place.
    const auto input = signal;
    const auto& table = set->table (set->getActiveIndex());
    std::vector<HysteresisStage::Transition> stateAfterBlock;
    for (int start = 0; start < total; start += 500)
    {
        juce::AudioBuffer<double> block (signal.getArrayOfWritePointers(), 2, start, 500);
        stage.process (block);
        stateAfterBlock.push_back (stage.getTransition());
    }

    double gain = 1.0;
    const double gainStep = 0.2 / 480.0;
    for (int i = 0; i < total; ++i)
    {
        const double x = input.getSample (1, i);
        const double plain = LookupTableSet::lookup (table, x);
        gain = std::min (1.2, gain + gainStep);
        const double y = signal.getSample (1, i);
        if (i < kTransition)
        {
            // During warm-up the output is the plain lookup, while the reference model is fed the
            // input scaled by the smoothstep 3t² - 2t³ with t = i/1200. This keeps the reference
            // model's state level with the stage's unheard model.
            const double w =
                (3.0 - 2.0 * i / double (kTransition)) * std::pow (i / double (kTransition), 2.0);
            reference.model.processSample (x * w);
            ASSERT_EQ (y, plain) << "warm-up plays the plain curve " << i;
        }
        else if (i < 2 * kTransition)
        {
            // In the fade-in, w rises by the same smoothstep over samples 1200 to 2399, mixing the
            // model's output times the gain with the plain lookup. For example, at i = 1800, p =
            // 0.5 and w = 0.5.
            const double p = (i - kTransition) / double (kTransition);
            const double w = (3.0 - 2.0 * p) * p * p;
            const double model = reference.model.processSample (x);
            ASSERT_NEAR (y, model * gain * w + plain * (1.0 - w), 1e-12) << i;
        }
        else
        {
            // From sample 2400 on, only the model times the gain is heard.
            ASSERT_NEAR (y, reference.model.processSample (x) * gain, 1e-12) << i;
        }
    }

    using T = HysteresisStage::Transition;
    // Blocks end at 500 and 1000 inside the warm-up and at 1500 and 2000 inside the fade-in. From
    // 2500 on the stage is idle, with hysteresis still active.
    const std::vector<T> expected { T::WarmUp, T::WarmUp, T::FadeIn, T::FadeIn, T::Idle,
                                    T::Idle,   T::Idle,   T::Idle,   T::Idle };
    EXPECT_EQ (stateAfterBlock, expected);
    EXPECT_TRUE (stage.isActive());
}

TEST (HysteresisStage, SwitchingOffDuringTheFadeInCompletesItThenFadesOut)
{
    auto set = std::make_unique<LookupTableSet>();
    loadCurve (*set, softClip);
    HysteresisStage stage (set.get());
    stage.prepareToPlay (kRate, 600, 2);
    // Arms the switch-on, so the first 1800 samples cover the 1200 of warm-up and 600 of fade-in.
    stage.armEnableTransition();

    auto run = [&stage] (int samples)
    {
        auto b = sine (2, samples, 100.0, 0.5);
        test_support::RealtimeGuard guard;
        stage.process (b);
        EXPECT_TRUE (test_support::isRealtimeSafe (guard)) << "transitions allocate nothing";
        return b;
    };

    run (1800); // warm-up and half the fade-in
    ASSERT_EQ (stage.getTransition(), HysteresisStage::Transition::FadeIn);
    // Switches off halfway through the fade-in. The next 600 samples must first finish the fade-in
    // at sample 2400 before the stage is in `FadeOut`.
    stage.setHysteresisEnabled (false);
    run (600);
    EXPECT_EQ (stage.getTransition(), HysteresisStage::Transition::FadeOut) << "fade-in completed first";
    EXPECT_TRUE (stage.isActive());
    // The fade-out takes 1200 samples, the same as `kTransition`. After 1199 it is still fading,
    // and one more sample makes it idle and inactive.
    run (1199);
    EXPECT_EQ (stage.getTransition(), HysteresisStage::Transition::FadeOut);
    run (1);
    EXPECT_EQ (stage.getTransition(), HysteresisStage::Transition::Idle);
    EXPECT_FALSE (stage.isActive());

    // Once idle, the output must again be the plain lookup, bit for bit.
    auto after = run (64);
    const auto reference = sine (2, 64, 100.0, 0.5);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ (after.getSample (0, i),
                   LookupTableSet::lookup (set->table (set->getActiveIndex()), reference.getSample (0, i)));
}

TEST (HysteresisStage, NanInputGivesZeroRecoversAndTheOutputStaysBounded)
{
    auto set = std::make_unique<LookupTableSet>();
    // A linear curve of 3x, extrapolated past the table's ends, with noise of amplitude 30 and
    // full loop width, drives the model far past its output limit.
    loadCurve (
        *set, [] (double x) { return 3.0 * x; }, kEdgeLinearExtrapolate);
    HysteresisStage stage (set.get());
    stage.setLoopWidth (1.0);
    stage.prepareToPlay (kRate, 512, 2);

    auto buffer = pipeline_test::noiseBuffer (2, 512, 30.0, 3);
    buffer.setSample (0, 100, std::numeric_limits<double>::quiet_NaN());
    buffer.setSample (1, 200, -std::numeric_limits<double>::infinity());
    {
        test_support::RealtimeGuard guard;
        stage.process (buffer);
        EXPECT_TRUE (test_support::isRealtimeSafe (guard));
    }
    // The NaN and -infinity samples must come out as 0, and every other sample must be finite and
    // within `kOutputLimit`.
    EXPECT_EQ (buffer.getSample (0, 100), 0.0);
    EXPECT_EQ (buffer.getSample (1, 200), 0.0);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
        {
            ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
            ASSERT_LE (std::abs (buffer.getSample (ch, i)), HysteresisModel::kOutputLimit);
        }

    // A quiet sine after the bad block must peak above 0.1 in its second half, showing the model
    // left its cleared state.
    auto quiet = sine (2, 512, 200.0, 0.3);
    stage.process (quiet);
    EXPECT_GT (quiet.getMagnitude (0, 256, 256), 0.1) << "the model recovers and follows the signal";
}

TEST (HysteresisStage, FactorSwitchInsideTheWrapperRepreparesAtTheOversampledRateWithoutAllocating)
{
    auto set = std::make_unique<LookupTableSet>();
    auto inner = std::make_unique<AudioPipeline>();
    auto stage = std::make_unique<HysteresisStage> (set.get());
    auto* stagePtr = stage.get();
    inner->addStageById (std::move (stage), StageId::Hysteresis);
    // Factor index 0 is 1x, as the wrapper's name shows.
    OversamplingWrapper wrapper (std::move (inner), 0);
    wrapper.prepareToPlay (kRate, 512, 2);
    EXPECT_EQ (wrapper.getName(), "1x(Pipeline[Hysteresis])");

    auto buffer = sine (2, 512, 440.0, 0.8);
    {
        test_support::RealtimeGuard guard;
        // Each factor switch re-prepares the inner stage at a new rate inside the guard's scope,
        // so the guard covers every re-prepare and block.
        for (int index = 0; index < OversamplingWrapper::kNumFactors; ++index)
        {
            wrapper.setFactorIndex (index);
            wrapper.process (buffer);
        }
        EXPECT_TRUE (test_support::isRealtimeSafe (guard));
    }
    // The last factor is 16x. 25 ms at 768 kHz is 19,200 samples and the 5 ms handover is 3,840
    // samples, and channel 1's model must run at 768 kHz.
    EXPECT_EQ (stagePtr->getTransitionLength(), (int) (0.025 * 16 * kRate));
    EXPECT_EQ (set->getCrossfadeLength(), (int) (16 * kRate * 5 / 1000)) << "handover lasts 5 ms";
    EXPECT_DOUBLE_EQ (stagePtr->getModel (1).getSampleRate(), 16 * kRate);
}

TEST (HysteresisStage, ShapesThroughTheSeamlessTransferFunctionsLiveCurve)
{
    SeamlessTransferFunction transferFunction;
    transferFunction.getLaneMixer().setLaneAmplitude (1, 0.5); // bring in the third harmonic
    transferFunction.renderNow();                              // published as the next table
    // `renderNow` leaves the new table pending, not yet taken in.
    ASSERT_TRUE (transferFunction.getLookupTables().isPending());

    HysteresisStage stage (&transferFunction);
    stage.setHysteresisEnabled (false);
    stage.prepareToPlay (96000.0, 1024, 2);
    // The stage's `prepareToPlay` sets the set's crossfade to 5 ms at 96 kHz, which is 480
    // samples.
    EXPECT_EQ (transferFunction.getLookupTables().getCrossfadeLength(), 480) << "5 ms at the stage's rate";

    auto first = sine (2, 1024, 440.0, 0.9); // takes the table in and fades to it
    // The first 1024-sample block takes the pending table in and outlasts the 480-sample fade, so
    // no fade remains.
    stage.process (first);
    EXPECT_FALSE (transferFunction.getLookupTables().isCrossfading());

    auto buffer = sine (2, 256, 440.0, 0.9);
    const auto input = sine (2, 256, 440.0, 0.9);
    stage.process (buffer);
    double largestChange = 0.0;
    for (int i = 0; i < 256; ++i)
    {
        const double x = input.getSample (1, i);
        // Exact equality with `evaluate` shows the stage reads the same table the transfer
        // function exposes. A largest change above 0.01 shows the curve is not the identity.
        ASSERT_EQ (buffer.getSample (1, i), transferFunction.evaluate (x)) << i;
        largestChange = std::max (largestChange, std::abs (buffer.getSample (1, i) - x));
    }
    EXPECT_GT (largestChange, 0.01) << "the default curve is not the identity";
}
