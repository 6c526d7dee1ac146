/*
 * Tests the processing chain that buildProcessingChain assembles over state the fixture owns: a
 * lookup table set, automatic gain state, a signal range and two modulation outputs. Stages are
 * found by StageId in the returned BuiltPipeline. The root is a host input guard whose chain is
 * the dry/wet mix, around a main pipeline holding an oversampled inner pipeline. setFactorIndex
 * must set the wet oversampler and the dry wrapper together, and pushParameters switches every
 * optional stage on before each block. With those, the audio tests cover latency, allocation under
 * a realtime guard, and recovery from unusable sample rates, non-finite or huge samples, and a
 * block size of 0.
 */
#include "dsp/CurveTable.h"
#include "dsp/LookupTableSet.h"
#include "dsp/pipeline/AudioPipeline.h"
#include "dsp/pipeline/AutoRestoreStage.h"
#include "dsp/pipeline/AutoSquashStage.h"
#include "dsp/pipeline/BiasStage.h"
#include "dsp/pipeline/DCBlockingFilter.h"
#include "dsp/pipeline/DryWetMixStage.h"
#include "dsp/pipeline/GainStage.h"
#include "dsp/pipeline/HostInputGuard.h"
#include "dsp/pipeline/HysteresisStage.h"
#include "dsp/pipeline/ModulatorSlotStage.h"
#include "dsp/pipeline/OversamplingWrapper.h"
#include "dsp/pipeline/ProcessingChain.h"
#include "dsp/pipeline/SignalRangeTap.h"
#include "dsp/pipeline/SurgeStage.h"
#include "dsp/pipeline/ToneStage.h"
#include "support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace dsp_core;
using namespace dsp_core::audio_pipeline;

namespace
{
class ProcessingChainTest : public ::testing::Test
{
protected:
    ProcessingChainTest()
    {
        // Each table entry is tanh of twice that index's x position, so the chain audibly changes
        // a 0.7 sine.
        auto& write = tables->writeTable();
        for (int i = 0; i < kCurveTableSize; ++i)
            write.samples[(size_t) i] = std::tanh (2.0 * curveIndexToX (i));
        tables->publishWriteTable (1, kEdgeLinearExtrapolate, false);
        // The chain is built only after the table is published. The tests later read modulation1
        // and range back, so the chain writes through these addresses.
        built = buildProcessingChain ({ &modulation1, &modulation2, &autoGain, &range, tables.get() });
    }

    void setFactorIndex (int index)
    {
        // Both sides take the same factor and the dry delay is then recomputed, so dry and wet
        // stay aligned in the mix.
        built.oversampling->setFactorIndex (index);
        built.dryWetMix->getDryWrapper().setFactorIndex (index);
        built.dryWetMix->updateDryDelay();
    }

    // Everything on: gains, modulators, both tone stages, automatic level, bias, surge, hysteresis.
    void pushParameters (int block)
    {
        built.getStage<GainStage> (StageId::InputGain)->setGainLinear (2.0);
        built.getStage<GainStage> (StageId::OutputGain)->setGainLinear (0.5);
        built.dryWetMix->setMix (0.8);
        built.getStage<ToneStage> (StageId::TonePre)
            ->setParameters ((int) ToneType::Lowpass24, 3000.0 + 10.0 * block, 0.8, 0, 40, 0.0625, 1, 1, 2);
        built.getStage<ToneStage> (StageId::TonePost)
            ->setParameters (block < 10 ? (int) ToneType::Bell : (int) ToneType::Smile, 2000, 0, 6, 0, 0.1, 2,
                             1, 1);
        // Automatic level is switched on through the shared state rather than through a stage.
        autoGain.enabled = true;
        autoGain.targetLevel = 1.0;
        auto* bias = built.getStage<BiasStage> (StageId::Bias);
        bias->setEnabled (true);
        bias->setBias (0.2);
        built.getStage<SurgeStage> (StageId::Surge)->setEnabled (true);
        auto* shaper = built.getStage<HysteresisStage> (StageId::Hysteresis);
        shaper->setHysteresisEnabled (true);
        shaper->setLoopWidth (0.6);
        auto* slot1 = built.getStage<ModulatorSlotStage> (StageId::Modulator1);
        slot1->getEnvelope().setEnabled (true);
        slot1->getEnvelope().setGainDecibels (0);
        auto* slot2 = built.getStage<ModulatorSlotStage> (StageId::Modulator2);
        slot2->setType (ModulatorSlotStage::kLfo);
        slot2->getLfo().setEnabled (true);
        slot2->getLfo().setShape ((int) LfoShape::Triangle);
    }

    double modulation1 = 0.0, modulation2 = 0.0;
    AutoGainState autoGain;
    SignalRange range;
    std::unique_ptr<LookupTableSet> tables = std::make_unique<LookupTableSet>();
    // Declared last, so it is destroyed before the tables and other state whose addresses it was
    // given.
    BuiltPipeline built;
};
} // namespace

TEST_F (ProcessingChainTest, EveryStageIsFoundByItsKey)
{
    EXPECT_NE (built.getStage<GainStage> (StageId::InputGain), nullptr);
    EXPECT_NE (built.getStage<GainStage> (StageId::OutputGain), nullptr);
    EXPECT_NE (built.getStage<ModulatorSlotStage> (StageId::Modulator1), nullptr);
    EXPECT_NE (built.getStage<ModulatorSlotStage> (StageId::Modulator2), nullptr);
    EXPECT_NE (built.getStage<ToneStage> (StageId::TonePre), nullptr);
    EXPECT_NE (built.getStage<ToneStage> (StageId::TonePost), nullptr);
    EXPECT_NE (built.getStage<ToneStage> (StageId::TonePre), built.getStage<ToneStage> (StageId::TonePost));
    EXPECT_NE (built.getStage<AutoSquashStage> (StageId::AutoSquash), nullptr);
    EXPECT_NE (built.getStage<AutoRestoreStage> (StageId::AutoRestore), nullptr);
    EXPECT_NE (built.getStage<BiasStage> (StageId::Bias), nullptr);
    EXPECT_NE (built.getStage<SignalRangeTap> (StageId::SignalRangeTap), nullptr);
    EXPECT_NE (built.getStage<SurgeStage> (StageId::Surge), nullptr);
    EXPECT_NE (built.getStage<HysteresisStage> (StageId::Hysteresis), nullptr);
    EXPECT_NE (built.getStage<DCBlockingFilter> (StageId::DcBlock), nullptr);
    EXPECT_EQ (built.getStage<OversamplingWrapper> (StageId::Oversampling), built.oversampling);

    // These ids have no stage in this chain; the mix is reached through built.dryWetMix instead.
    for (auto id : { StageId::Waveshaper, StageId::DryWetMix, StageId::NonlinearLadder })
        EXPECT_EQ (built.getStage<AudioProcessingStage> (id), nullptr) << stageIdToString (id);
}

TEST_F (ProcessingChainTest, ShapeAndNameOfTheChain)
{
    ASSERT_NE (built.dryWetMix, nullptr);
    ASSERT_NE (built.hostGuard, nullptr);
    // The path down runs from the host guard, as root, to the dry/wet mix, whose wet stage is the
    // main pipeline.
    EXPECT_EQ (built.root.get(), static_cast<AudioProcessingStage*> (built.hostGuard));
    EXPECT_EQ (&built.hostGuard->getChain(), built.dryWetMix);
    EXPECT_EQ (&built.dryWetMix->getWetStage(), built.mainPipeline);
    // Ten stages in the main pipeline and four inside the oversampler, matching the name below,
    // where the oversampler prints as 1x at factor index 0.
    EXPECT_EQ (built.mainPipeline->getNumStages(), 10);
    auto* inner = dynamic_cast<AudioPipeline*> (&built.oversampling->getInnerStage());
    ASSERT_NE (inner, nullptr);
    EXPECT_EQ (inner->getNumStages(), 4);
    EXPECT_EQ (built.root->getName(),
               "DryWetMix(Pipeline[Gain -> ModulatorSlot -> ModulatorSlot -> Tone -> AutoSquash -> "
               "1x(Pipeline[Bias -> SignalRangeTap -> Surge -> Hysteresis]) -> Tone -> DCBlockingFilter -> "
               "Gain -> AutoRestore])");
}

TEST_F (ProcessingChainTest, LatencyIsTheOversamplersAndTheDryPathMatchesIt)
{
    built.root->prepareToPlay (48000, 512, 2);
    // At factor index 0 nothing is oversampled, so the chain adds no latency.
    EXPECT_EQ (built.root->getLatencySamples(), 0);

    setFactorIndex (2);
    // Index 2 corresponds to this two-stage (4x) half-band polyphase IIR oversampler, and the
    // chain's latency must equal its latency.
    juce::dsp::Oversampling<double> reference (
        2, 2, juce::dsp::Oversampling<double>::filterHalfBandPolyphaseIIR, true, false);
    reference.initProcessing (512);
    EXPECT_EQ (built.root->getLatencySamples(), (int) reference.getLatencyInSamples());
    EXPECT_GT (built.root->getLatencySamples(), 0);
    // The dry delay stays 0 while the dry wrapper is at the same factor index.
    EXPECT_EQ (built.dryWetMix->getDryDelay(), 0);
}

TEST_F (ProcessingChainTest, FullChainRunsFiniteWithoutAllocatingAtOneAndSixteenTimes)
{
    for (int factorIndex : { 0, 4 })
    {
        // Prepared anew for each factor, so the 16x pass starts from fresh state.
        built.root->prepareToPlay (48000, 256, 2);
        setFactorIndex (factorIndex);
        built.getStage<HysteresisStage> (StageId::Hysteresis)->armEnableTransition();

        juce::AudioBuffer<double> buffer (2, 256);
        test_support::RealtimeViolations violations;
        double peak = 0.0;
        for (int block = 0; block < 40; ++block)
        {
            for (int i = 0; i < 256; ++i)
            {
                // Time carries on across blocks, so the sines stay continuous from one block to
                // the next.
                const double t = (block * 256 + i) / 48000.0;
                buffer.setSample (0, i, 0.7 * std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t));
                buffer.setSample (1, i, 0.7 * std::sin (2.0 * juce::MathConstants<double>::pi * 330.0 * t));
            }
            {
                // The guard covers parameter pushes as well as processing; both count toward the
                // realtime check.
                test_support::RealtimeGuard guard;
                pushParameters (block);
                built.root->process (buffer);
                violations += guard.counts();
            }
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                {
                    ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << factorIndex << " " << block;
                    peak = std::max (peak, std::abs (buffer.getSample (ch, i)));
                }
        }
        EXPECT_TRUE (test_support::isRealtimeSafe (violations)) << "factor index " << factorIndex;
        EXPECT_GT (peak, 0.01);
        // A peak above 0.01 shows audio gets through; a peak below 16 shows no runaway gain.
        EXPECT_LT (peak, 16.0);
        // The range tap and the first modulator must have written into the fixture's state during
        // the run.
        EXPECT_GT (range.updateCounter.load(), 0u);
        EXPECT_GT (modulation1, 0.0);
    }
}

namespace
{
void fillSines (juce::AudioBuffer<double>& buffer, int block)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const double t = (block * buffer.getNumSamples() + i) / 48000.0;
        buffer.setSample (0, i, 0.7 * std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t));
        buffer.setSample (1, i, 0.7 * std::sin (2.0 * juce::MathConstants<double>::pi * 330.0 * t));
    }
}

double channelRms (const juce::AudioBuffer<double>& buffer, int channel)
{
    double sum = 0.0;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        sum += buffer.getSample (channel, i) * buffer.getSample (channel, i);
    // For a 0.7 sine this comes to about 0.495, depending on how many whole cycles fit the block.
    return std::sqrt (sum / buffer.getNumSamples());
}

bool isFinite (const juce::AudioBuffer<double>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (!std::isfinite (buffer.getSample (ch, i)))
                return false;
    return true;
}
} // namespace

// A host may prepare at 0 Hz, a negative, NaN or absurd rate: preparing returns (JUCE's convolution
// would never finish), audio passes unchanged, and the next usable prepare brings the chain back.
TEST_F (ProcessingChainTest, AnUnusableSampleRateLeavesTheChainPassingAudioUntilAUsableOne)
{
    // 1e7 is refused along with 0, negative and non-number rates.
    for (const double rate : { 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity(), 1e300, 1e7 })
    {
        SCOPED_TRACE (rate);
        built.root->prepareToPlay (rate, 256, 2);
        pushParameters (0);
        juce::AudioBuffer<double> buffer (2, 256);
        fillSines (buffer, 0);
        // A copy of the input, compared sample for sample: the unprepared chain must pass audio
        // bit-exact.
        const auto input = buffer;
        built.root->process (buffer);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i));
        EXPECT_EQ (built.root->getLatencySamples(), 0);

        // A usable prepare alone, with no other call, must bring the shaping back.
        built.root->prepareToPlay (48000, 256, 2);
        built.root->process (buffer);
        EXPECT_TRUE (isFinite (buffer));
        EXPECT_NE (buffer.getSample (0, 100), input.getSample (0, 100)); // shaped again
    }
}

// One NaN or infinite input sample: the block after it is sound on both channels, at 1x and 16x.
TEST_F (ProcessingChainTest, ANonFiniteInputSampleIsGoneWithinOneBlockAtOneAndSixteenTimes)
{
    for (int factorIndex : { 0, 4 })
        for (const double bad :
             { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
               -std::numeric_limits<double>::infinity() })
        {
            SCOPED_TRACE (testing::Message() << "factor index " << factorIndex << ", sample " << bad);
            built.root->prepareToPlay (48000, 256, 2);
            setFactorIndex (factorIndex);
            juce::AudioBuffer<double> buffer (2, 256);
            double levelBefore[2] = {};
            for (int block = 0; block < 30; ++block)
            {
                pushParameters (block);
                fillSines (buffer, block);
                // Only channel 0 is corrupted, yet both channels are checked afterwards.
                if (block == 20)
                    buffer.setSample (0, 100, bad);
                built.root->process (buffer);
                // Block 19's processed output is the reference level, taken just before the
                // corruption.
                if (block == 19)
                    for (int ch = 0; ch < 2; ++ch)
                        levelBefore[ch] = channelRms (buffer, ch);
                if (block == 21)
                {
                    ASSERT_TRUE (isFinite (buffer));
                    for (int ch = 0; ch < 2; ++ch)
                        EXPECT_GT (channelRms (buffer, ch), 0.25 * levelBefore[ch]) << "channel " << ch;
                }
            }
            // A near-silent reference would let the quarter-level check pass trivially.
            EXPECT_GT (levelBefore[0], 0.01);
        }
}

// A huge finite input sample leaves no state non-finite: every later block is finite, and the level
// comes back once the filters' ringing has decayed.
TEST_F (ProcessingChainTest, AHugeInputSampleLeavesEveryStateFiniteAtOneAndSixteenTimes)
{
    for (int factorIndex : { 0, 4 })
    {
        SCOPED_TRACE (testing::Message() << "factor index " << factorIndex);
        built.root->prepareToPlay (48000, 256, 2);
        setFactorIndex (factorIndex);
        juce::AudioBuffer<double> buffer (2, 256);
        double levelBefore = 0.0;
        bool recovered = false;
        // Runs until recovery or 2000 blocks, checking every block after the spike for finiteness.
        for (int block = 0; block < 2000 && !recovered; ++block)
        {
            pushParameters (block);
            fillSines (buffer, block);
            if (block == 20)
                buffer.setSample (0, 100, 1e300);
            built.root->process (buffer);
            if (block == 19)
                levelBefore = channelRms (buffer, 0);
            if (block > 20)
            {
                ASSERT_TRUE (isFinite (buffer)) << "block " << block;
                const double level = channelRms (buffer, 0);
                // Recovery counts only after block 40, and only when the level is within half to
                // twice the level before the spike.
                recovered = block > 40 && level > 0.5 * levelBefore && level < 2.0 * levelBefore;
            }
        }
        EXPECT_TRUE (recovered);
    }
}

// A block size of 0 in prepare is a host's way of not saying: the first blocks must not allocate.
TEST_F (ProcessingChainTest, ABlockSizeOfZeroInPrepareAllocatesNothingInTheFirstBlocks)
{
    built.root->prepareToPlay (48000, 0, 2);
    // Parameters are pushed outside the guard, so only processing is checked.
    pushParameters (0);
    // Neither 256 nor the larger 1024 may allocate, though prepare gave no block size.
    for (int blockSize : { 256, 1024 })
    {
        juce::AudioBuffer<double> buffer (2, blockSize);
        fillSines (buffer, 0);
        test_support::RealtimeGuard guard;
        built.root->process (buffer);
        EXPECT_TRUE (test_support::isRealtimeSafe (guard)) << blockSize;
    }
}
