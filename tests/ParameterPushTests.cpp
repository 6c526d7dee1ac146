/*
 * Checks how the processor pushes parameter values into its DSP stages, block by block. A value
 * set through setParameter is read at the next processBlock. There it is combined with each slot's
 * depth and amount and with the modulator outputs of the block before, clamped to the target's
 * range and written to the stage, where the tests read it back through the stage's getters. The
 * tests also cover plain settings fields, the morph's routing to the lane mixer and the
 * controller, a slot's type switch, host tempo sync and the absence of realtime violations
 * anywhere in the push. The fixture prepares one processor at 48 kHz with 512-sample blocks; the
 * table test builds a fresh one for each case.
 */
#include "dsp/pipeline/BiasStage.h"
#include "dsp/pipeline/DCBlockingFilter.h"
#include "dsp/pipeline/DryWetMixStage.h"
#include "dsp/pipeline/EnvelopeFollowerStage.h"
#include "dsp/pipeline/GainStage.h"
#include "dsp/pipeline/HysteresisStage.h"
#include "dsp/pipeline/LfoStage.h"
#include "dsp/pipeline/ModulatorSlotStage.h"
#include "dsp/pipeline/SurgeStage.h"
#include "dsp/pipeline/ToneStage.h"
#include "editing/CurveEditorController.h"
#include "support/MessagePump.h"
#include "support/ProcessorDriver.h"
#include "support/RealtimeGuard.h"
#include "support/ScopedHome.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

namespace
{
using test_support::runBlocks;
using test_support::setParameter;
using Reader = std::function<double (PluginAudioProcessor&)>;

// Slot 1 runs a square LFO so slow that its output is exactly 1 from the first block on; slot 2's
// LFO is off (output 0). The push of a block uses the outputs of the block before.
void startSquareLfoOnSlot1 (PluginAudioProcessor& processor)
{
    setParameter (processor, "slot1_type", 1.0f);
    setParameter (processor, "slot1_lfo_shape", 4.0f);
    setParameter (processor, "slot1_lfo_rate", 0.01f);
}

// Converts decibels to a linear gain factor: db(6) is about 1.995 and db(-6) about 0.501.
double db (double decibels)
{
    return std::pow (10.0, decibels / 20.0);
}

class ParameterPush : public ::testing::Test
{
protected:
    // 48 kHz and 512-sample blocks; the surge step and LFO phase expectations below are computed
    // from these numbers.
    void SetUp() override { processor.prepareToPlay (48000.0, 512); }

    const PluginAudioProcessor::Stages& stages() const { return processor.getStages(); }

    // Declared before processor, so it is in place while the processor is built and outlives it.
    test_support::ScopedHome home;
    PluginAudioProcessor processor;
};
} // namespace

TEST (ParameterPushTable, EveryTargetFollowsItsRawValueAndBothModulators)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, float>> parameters;
        Reader read;
        double expected;
    };
    // Each reader returns the target that a stage or the processor holds after the push, which is
    // what each case compares.
    const Reader inputGain = [] (PluginAudioProcessor& p)
    { return p.getStages().inputGain->getTargetGainLinear(); };
    const Reader outputGain = [] (PluginAudioProcessor& p)
    { return p.getStages().outputGain->getTargetGainLinear(); };
    const Reader mix = [] (PluginAudioProcessor& p) { return p.getStages().dryWetMix->getTargetMix(); };
    const Reader bias = [] (PluginAudioProcessor& p) { return p.getStages().bias->getBias(); };
    const Reader loopWidth = [] (PluginAudioProcessor& p)
    { return p.getStages().hysteresis->getModel (1).getReversibilityTarget(); };
    const Reader makeup = [] (PluginAudioProcessor& p)
    { return p.getStages().hysteresis->getMakeupGainTarget(); };
    const Reader surgeTime = [] (PluginAudioProcessor& p) { return p.getStages().surge->getSurgeTime(); };
    const Reader surgeStep = [] (PluginAudioProcessor& p) { return p.getStages().surge->getStep(); };
    const Reader preCutoff = [] (PluginAudioProcessor& p)
    { return p.getStages().tonePre->getSettings().cutoffHz; };
    const Reader postCutoff = [] (PluginAudioProcessor& p)
    { return p.getStages().tonePost->getSettings().cutoffHz; };
    const Reader preResonance = [] (PluginAudioProcessor& p)
    { return p.getStages().tonePre->getSettings().resonance; };
    const Reader postGain = [] (PluginAudioProcessor& p)
    { return p.getStages().tonePost->getSettings().gainDecibels; };
    const Reader postIrMix = [] (PluginAudioProcessor& p)
    { return p.getStages().tonePost->getImpulseResponseStrategy().getMix(); };
    const Reader autoLevel = [] (PluginAudioProcessor& p) { return p.getAutoGainState().targetLevel; };
    const Reader amount1 = [] (PluginAudioProcessor& p) { return p.getModulatorAmount (0); };
    const Reader amount2 = [] (PluginAudioProcessor& p) { return p.getModulatorAmount (1); };
    const Reader contribution1 = [] (PluginAudioProcessor& p) { return p.getModulatorContribution (0); };
    const Reader laneModulation1 = [] (PluginAudioProcessor& p)
    { return p.getTransferFunction().getLaneMixer().modulationValue[0].load(); };

    // Modulation adds depth x amount x output x the target's span to the raw value and then
    // clamps. For example, mix is 50 + (-1)(0.5)(1)(100) = 0, bias is 0.5 + 1(0.5)(1)(2) = 1.5,
    // clamped to 1, tone gain is -6 + 0.25(1)(1)(48) = 6, and surge is 1 + 0.25(1)(1)(2) = 1.5 ms,
    // giving a step of 1 / 72. Auto level sits 0.1 dB below the unmodulated input gain: 0 dB gives
    // 0.98855.
    const Case cases[] = {
        // Every depth 0: the raw values, gains as factors and the mix as a fraction.
        { "input gain", { { "inputGain", 6.0f } }, inputGain, db (6.0) },
        { "output gain", { { "outputGain", -6.0f } }, outputGain, db (-6.0) },
        { "mix", { { "dry_wet_mix", 40.0f } }, mix, 0.4 },
        { "bias", { { "bias", 0.25f } }, bias, 0.25 },
        { "loop width 0.5", { { "hysteresisWidth", 0.5f } }, loopWidth, 0.515 },
        { "surge time in seconds", { { "surgeDuration", 1.5f } }, surgeTime, 0.0015 },
        { "surge 0 clips at once", { { "surgeDuration", 0.0f } }, surgeStep, 1.0 },
        { "pre cutoff", { { "tonePreCutoff", 1250.0f } }, preCutoff, 1250.0 },
        { "post impulse-response mix reaches an unselected strategy",
          { { "tonePostType", 1.0f }, { "tonePostIRMix", 0.25f } },
          postIrMix,
          0.25 },
        { "auto level at 0 dB", {}, autoLevel, 0.98855 },
        { "modulation amount 1", {}, amount1, 1.0 },

        // Modulated: c1 = amount x 1 from slot 1, slot 2 silent.
        { "input gain +36 dB",
          { { "modAmount_slot1", 0.5f }, { "modDepth_slot1_inputGain", 1.0f } },
          inputGain,
          db (36.0) },
        { "input gain clamps at +36 dB",
          { { "inputGain", 12.0f }, { "modDepth_slot1_inputGain", 1.0f } },
          inputGain,
          db (36.0) },
        { "a silent slot 2 moves nothing",
          { { "outputGain", 3.0f }, { "modDepth_slot2_outputGain", 1.0f } },
          outputGain,
          db (3.0) },
        { "mix down to dry",
          { { "dry_wet_mix", 50.0f }, { "modAmount_slot1", 0.5f }, { "modDepth_slot1_dryWetMix", -1.0f } },
          mix,
          0.0 },
        { "bias clamps at 1",
          { { "bias", 0.5f }, { "modAmount_slot1", 0.5f }, { "modDepth_slot1_bias", 1.0f } },
          bias,
          1.0 },
        { "cutoff clamps at 20 kHz",
          { { "tonePreCutoff", 3000.0f },
            { "modAmount_slot1", 0.5f },
            { "modDepth_slot1_tonePreCutoff", 1.0f } },
          preCutoff,
          20000.0 },
        { "cutoff sweeps on a log scale",
          { { "tonePostCutoff", 100.0f },
            { "modAmount_slot1", 0.5f },
            { "modDepth_slot1_tonePostCutoff", 0.5f } },
          postCutoff,
          100.0 * std::pow (1000.0, 0.25) },
        { "resonance clamps at 1 and stays unscaled",
          { { "tonePreResonance", 0.8f }, { "modDepth_slot1_tonePreResonance", 0.5f } },
          preResonance,
          1.0 },
        { "tone gain over its 48 dB range",
          { { "tonePostGain", -6.0f }, { "modDepth_slot1_tonePostGain", 0.25f } },
          postGain,
          6.0 },
        { "coercivity widens the loop",
          { { "hysteresisWidth", 0.2f }, { "modDepth_slot1_coercivity", 0.3f } },
          loopWidth,
          0.515 },
        { "surge duration over its 2 ms range",
          { { "surgeDuration", 1.0f }, { "modDepth_slot1_surgeDuration", 0.25f } },
          surgeStep,
          1.0 / (0.0015 * 48000.0) },
        { "auto level uses the unmodulated input gain",
          { { "inputGain", 6.0f }, { "modDepth_slot1_inputGain", 1.0f } },
          autoLevel,
          db (5.9) },

        // Hysteresis make-up gain by loop width.
        { "make-up at width 0.55",
          { { "hysteresisEnabled", 1.0f }, { "hysteresisWidth", 0.55f } },
          makeup,
          1.2585 },
        { "make-up at width 1",
          { { "hysteresisEnabled", 1.0f }, { "hysteresisWidth", 1.0f } },
          makeup,
          1.593 },
        { "no make-up while off", { { "hysteresisWidth", 0.55f } }, makeup, 1.0 },

        // Amounts: cross and self modulation, clamped to [0, 1].
        { "slot 1 raises slot 2's amount",
          { { "modAmount_slot2", 0.2f }, { "modDepth_slot1_slot2Amount", 0.5f } },
          amount2,
          0.7 },
        { "slot 2's amount clamps at 1",
          { { "modAmount_slot2", 0.9f }, { "modDepth_slot1_slot2Amount", 0.5f } },
          amount2,
          1.0 },
        { "slot 1 raises its own amount",
          { { "modAmount_slot1", 0.25f }, { "modDepth_slot1_slot1Amount", 0.5f } },
          contribution1,
          0.75 },
        { "the lane model gets each slot's contribution",
          { { "modAmount_slot1", 0.5f } },
          laneModulation1,
          0.5 },
    };

    // Each case gets its own home and processor, so no parameter set by an earlier case carries
    // over.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        test_support::ScopedHome home;
        PluginAudioProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        startSquareLfoOnSlot1 (processor);
        for (const auto& [id, value] : c.parameters)
            setParameter (processor, id, value);
        // Two blocks: the first produces slot 1's output of 1, and the second pushes with it.
        runBlocks (processor, 2);
        // These guard the premise that every expected value rests on: slot 1's contribution equals
        // its amount, and slot 2's is 0.
        ASSERT_EQ (processor.getModulatorOutput (0), 1.0);
        ASSERT_EQ (processor.getModulatorOutput (1), 0.0);
        // The tolerance is 1e-4 for values up to 1 and 1e-4 of the value above that, for example 2
        // Hz at 20 kHz.
        EXPECT_NEAR (c.read (processor), c.expected, 1e-4 * std::max (1.0, std::abs (c.expected)));
    }
}

TEST_F (ParameterPush, TheStagesAreSwitchedAsTheSettingsAndTypesSay)
{
    setParameter (processor, "tonePreType", 2.0f);  // Lowpass 24 dB
    setParameter (processor, "tonePostType", 7.0f); // Hysteresis: kept for old states, inactive
    setParameter (processor, "hysteresisEnabled", 1.0f);
    // Settings are plain fields rather than parameters; the next block's push reads them.
    processor.getSettings().dcBlockingEnabled = false;
    processor.getSettings().overflowMode = 4; // Surge
    processor.getSettings().autoNormalizeEnabled = true;
    runBlocks (processor, 1);

    EXPECT_TRUE (stages().bias->isEnabled());
    EXPECT_FALSE (stages().dcBlock->isEnabled());
    EXPECT_TRUE (stages().surge->isEnabled());
    EXPECT_TRUE (processor.getAutoGainState().enabled);
    EXPECT_TRUE (stages().hysteresis->isHysteresisRequested());
    // The stage keeps the type index as given, even for a type it holds inactive.
    EXPECT_EQ (stages().tonePre->getType(), 2);
    EXPECT_TRUE (stages().tonePre->isActive());
    EXPECT_EQ (stages().tonePost->getType(), 7);
    EXPECT_FALSE (stages().tonePost->isActive());

    // Every switch is turned back and checked again after one block, to show that the push turns
    // stages off as well as on.
    setParameter (processor, "hysteresisEnabled", 0.0f);
    setParameter (processor, "tonePreType", 0.0f);
    processor.getSettings().dcBlockingEnabled = true;
    processor.getSettings().overflowMode = 0;
    processor.getSettings().autoNormalizeEnabled = false;
    runBlocks (processor, 1);
    EXPECT_TRUE (stages().dcBlock->isEnabled());
    EXPECT_FALSE (stages().surge->isEnabled());
    EXPECT_FALSE (processor.getAutoGainState().enabled);
    EXPECT_FALSE (stages().hysteresis->isHysteresisRequested());
    EXPECT_FALSE (stages().tonePre->isActive());
}

TEST_F (ParameterPush, TheModulatedValueHelpersGiveWhatTheStagesGet)
{
    startSquareLfoOnSlot1 (processor);
    setParameter (processor, "modAmount_slot1", 0.5f);
    setParameter (processor, "bias", -0.2f);
    setParameter (processor, "modDepth_slot1_bias", 0.3f);
    setParameter (processor, "tonePreCutoff", 400.0f);
    setParameter (processor, "modDepth_slot1_tonePreCutoff", -0.4f);
    runBlocks (processor, 2);

    // Linear: -0.2 + depth 0.3 x amount 0.5 x output 1 x span 2 = 0.1.
    const double bias =
        processor.getModulatedValue ("bias", "modDepth_slot1_bias", "modDepth_slot2_bias", -1.0, 1.0);
    EXPECT_NEAR (bias, -0.2 + 0.3 * 0.5 * 2.0, 1e-6);
    // Exact equality: the helper and the bias stage arrive at the same number, not merely at close
    // ones.
    EXPECT_DOUBLE_EQ (bias, stages().bias->getBias());

    // Logarithmic over 20 Hz to 20 kHz, a ratio of 1000: 400 x 1000^(-0.4 x 0.5) = 400 / 10^0.6,
    // about 100.5 Hz.
    const double cutoff = processor.getModulatedValueLog ("tonePreCutoff", "modDepth_slot1_tonePreCutoff",
                                                          "modDepth_slot2_tonePreCutoff", 20.0, 20000.0);
    EXPECT_NEAR (cutoff, 400.0 * std::pow (1000.0, -0.4 * 0.5), 1e-3);
    EXPECT_DOUBLE_EQ (cutoff, stages().tonePre->getSettings().cutoffHz);
}

TEST_F (ParameterPush, MorphReachesTheLaneModelByMixerModeAndTheControllerOnlyAfterARealMove)
{
    auto& lanes = processor.getTransferFunction().getLaneMixer();
    auto& controller = processor.getController();
    using Mode = dsp_core::LaneMixer::MixerMode;

    // Blend (and Series): the morph is the blend amount and the Scan position is held at 0.
    lanes.mixerMode = Mode::Blend;
    setParameter (processor, "morph", 0.3f);
    runBlocks (processor, 1);
    EXPECT_NEAR (lanes.blendAmount.load(), 0.3, 1e-6);
    EXPECT_EQ (lanes.morphPosition.load(), 0.0);
    // The first push always informs the controller, which follows on the message thread.
    EXPECT_NEAR (processor.getLastMorphSentToController(), 0.3, 1e-6);
    // The controller follows on the message thread, so the test pumps until the value arrives.
    EXPECT_TRUE (
        test_support::pumpUntil ([&] { return std::abs (controller.getMorphPosition() - 0.3) < 1e-6; }));

    // A move of 5e-5 reaches the lane model only; 2e-4 reaches the controller too.
    setParameter (processor, "morph", 0.30005f);
    // 0.30005 is 5e-5 from the last value sent: the lane model takes it, but the value sent to the
    // controller stays 0.3.
    runBlocks (processor, 1);
    EXPECT_NEAR (lanes.blendAmount.load(), 0.30005, 1e-7);
    EXPECT_NEAR (processor.getLastMorphSentToController(), 0.3, 1e-7);
    setParameter (processor, "morph", 0.3002f);
    // 0.3002 is 2e-4 from the last value sent, which is enough to send it to the controller.
    runBlocks (processor, 1);
    EXPECT_NEAR (processor.getLastMorphSentToController(), 0.3002, 1e-7);
    EXPECT_TRUE (
        test_support::pumpUntil ([&] { return std::abs (controller.getMorphPosition() - 0.3002) < 1e-7; }));

    // Scan: the morph is the position and the blend amount is held at 0, every block.
    lanes.mixerMode = Mode::Scan;
    // Only the mode changed; the next block's push makes the morph the position.
    runBlocks (processor, 1);
    EXPECT_EQ (lanes.blendAmount.load(), 0.0);
    EXPECT_NEAR (lanes.morphPosition.load(), 0.3002, 1e-7);
    // Setting the blend by hand is undone by the following block.
    lanes.setBlendAmount (0.6);
    runBlocks (processor, 1);
    EXPECT_EQ (lanes.blendAmount.load(), 0.0);

    lanes.mixerMode = Mode::Series;
    // Series behaves as Blend does: the position goes back to 0 and the morph is again the blend
    // amount.
    runBlocks (processor, 1);
    EXPECT_EQ (lanes.morphPosition.load(), 0.0);
    EXPECT_NEAR (lanes.blendAmount.load(), 0.3002, 1e-7);
}

TEST_F (ParameterPush, ASlotTypeSwitchZeroesTheOutputAndMarksTheHistoryOnce)
{
    // Slot 1 follows the main input's envelope.
    setParameter (processor, "slot1_env_input", 1.0f);
    // Four blocks let the follower's output rise above 0.
    runBlocks (processor, 4);
    ASSERT_GT (processor.getModulatorOutput (0), 0.0);
    auto& history = processor.getModulatorHistory (0);
    // The counter before the switch, so that the marks the switch makes can be counted.
    const auto updates = history.updateCounter.load();
    ASSERT_EQ (history.sourceMode.load(), 0);

    // Switched to an LFO that is off: the old output is gone at once.
    setParameter (processor, "slot1_type", 1.0f);
    // A silent stereo block in double precision, processed directly rather than through runBlocks.
    juce::AudioBuffer<double> silence (2, 512);
    silence.clear();
    juce::MidiBuffer midi;
    processor.processBlock (silence, midi);
    // The old envelope output is cleared within the switching block itself, not left to decay.
    EXPECT_EQ (processor.getModulatorOutput (0), 0.0);
    EXPECT_EQ (history.sourceMode.load(), 1);
    EXPECT_EQ (history.updateCounter.load(), updates + 1);
    // Only the source the slot's type selects is enabled.
    EXPECT_FALSE (stages().modulator[0]->getEnvelope().isEnabled());
    EXPECT_TRUE (stages().modulator[0]->getLfo().isEnabled());

    processor.processBlock (silence, midi);
    // A second block of the same type adds no mark, so the switch is marked exactly once.
    EXPECT_EQ (history.updateCounter.load(), updates + 1);
}

TEST_F (ParameterPush, TheEnvelopeFollowerAndTheLfoGetTheirSettingsAndTheHostsTiming)
{
    struct HighpassCase
    {
        float hz;
        bool on;
        double cutoff;
    };
    // 10 Hz turns the high-pass off; 120 Hz and 500 Hz turn it on with that cutoff.
    for (const auto& c : { HighpassCase { 10.0f, false, 0.0 }, HighpassCase { 120.0f, true, 120.0 },
                           HighpassCase { 500.0f, true, 500.0 } })
    {
        setParameter (processor, "slot2_env_hpfHz", c.hz);
        runBlocks (processor, 1);
        auto& envelope = stages().modulator[1]->getEnvelope();
        EXPECT_EQ (envelope.isHighpassEnabled(), c.on) << c.hz;
        if (c.on)
        {
            EXPECT_EQ (envelope.getHighpassCutoff(), c.cutoff);
        }
    }

    // Slot 2 is an LFO by default; its envelope follower stays off whatever its input.
    setParameter (processor, "slot2_env_input", 1.0f);
    runBlocks (processor, 1);
    EXPECT_FALSE (stages().modulator[1]->getEnvelope().isEnabled());

    // A square LFO locked to the host's quarter notes: the song position decides its output.
    struct TestPlayHead : juce::AudioPlayHead
    {
        // Returns whatever the test last wrote into position, and the processor reads it during
        // each block.
        juce::Optional<PositionInfo> getPosition() const override { return position; }
        PositionInfo position;
    } playHead;
    processor.setPlayHead (&playHead);
    setParameter (processor, "slot2_lfo_shape", 4.0f);
    // Units 1 locks the rate to the host's notes, with division 2 as the quarter note.
    setParameter (processor, "slot2_lfo_units", 1.0f);
    setParameter (processor, "slot2_lfo_div", 2.0f); // 1/4
    playHead.position.setBpm (120.0);
    playHead.position.setIsPlaying (true);
    for (double ppq : { 0.25, 0.75, 3.25 })
    {
        playHead.position.setPpqPosition (ppq);
        runBlocks (processor, 1);
        // The phase at the block's last sample is ppq + 511 samples x 2 beats per second / 48000,
        // that is ppq + 0.0213: 0.25 gives 0.2713, 0.75 gives 0.7713, and 3.25 gives 0.2713 after
        // the wrap.
        const double phaseAtLastSample = std::fmod (ppq + 511.0 * 120.0 / (48000.0 * 60.0), 1.0);
        EXPECT_NEAR (processor.getModulatorHistory (1).lfoPhase.load(), phaseAtLastSample, 1e-9) << ppq;
        // The square is 1 in the first half of its cycle: 0.2713 gives 1 and 0.7713 gives 0.
        EXPECT_EQ (processor.getModulatorOutput (1), phaseAtLastSample < 0.5 ? 1.0 : 0.0) << ppq;
    }

    // A phase offset of -180 degrees turns the square over.
    setParameter (processor, "slot2_lfo_phase", -180.0f);
    playHead.position.setPpqPosition (0.25);
    runBlocks (processor, 1);
    // At 0.25 the offset moves the phase half a cycle on, into the square's low half.
    EXPECT_EQ (processor.getModulatorOutput (1), 0.0);
    // The play head lives on this test's stack, so the processor is unhooked from it before the
    // test body ends.
    processor.setPlayHead (nullptr);
}

TEST_F (ParameterPush, TheWholePushAllocatesNothingWithEveryModulationRunning)
{
    // Every depth non-zero, both tone stages on, both modulators running, hysteresis on and the
    // morph moving every block, so that the lane model and the controller hear of it each time.
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            ranged != nullptr && ranged->getParameterID().startsWith ("modDepth_"))
            ranged->setValueNotifyingHost (0.6f);
    setParameter (processor, "tonePreType", 2.0f);
    setParameter (processor, "tonePostType", 5.0f);
    setParameter (processor, "hysteresisEnabled", 1.0f);
    setParameter (processor, "slot1_env_input", 1.0f);
    setParameter (processor, "slot1_env_hpfHz", 80.0f);
    setParameter (processor, "slot2_lfo_shape", 1.0f);
    setParameter (processor, "slot2_lfo_rate", 7.0f);
    processor.getSettings().overflowMode = 4;
    processor.getSettings().autoNormalizeEnabled = true;

    for (const auto& layout : test_support::hostChannelLayouts)
    {
        SCOPED_TRACE (layout.name);
        ASSERT_TRUE (test_support::setHostChannelLayout (processor, layout));
        // 2 is Sidechain and 1 is Main, the mapping the combo box test's items use; layouts with
        // more than two buffer channels follow the sidechain.
        setParameter (processor, "slot1_env_input", layout.bufferChannels > 2 ? 2.0f : 1.0f);
        // Prepared again after each layout change.
        processor.prepareToPlay (48000.0, 512);
        runBlocks (processor, 3, layout.bufferChannels); // past the first block's fade

        // The blocks run on a thread of their own, as a host's audio thread: on the message
        // thread the lane model would also ask for a display update, which audio never does.
        std::vector<test_support::RealtimeViolations> violations;
        std::thread audioThread (
            [&]
            {
                // The buffers are made before any guard exists, so their allocation falls outside
                // what the guards count.
                juce::AudioBuffer<double> buffer (layout.bufferChannels, 512);
                juce::AudioBuffer<float> floats (layout.bufferChannels, 512);
                juce::MidiBuffer midi;
                for (int block = 0; block < 9; ++block)
                {
                    for (int ch = 0; ch < layout.bufferChannels; ++ch)
                        for (int i = 0; i < 512; ++i)
                        {
                            // A 0.7 sine that continues across blocks; the float buffer holds the
                            // same samples.
                            buffer.setSample (ch, i, 0.7 * std::sin (0.02 * (block * 512 + i)));
                            floats.setSample (ch, i, (float) buffer.getSample (ch, i));
                        }
                    // The morph moves every block, far enough to reach the controller too.
                    setParameter (processor, "morph", 0.1f * (float) block);
                    if (block == 0)
                    {
                        // Block 0 gives the single-precision path its first run outside any guard.
                        processor.processBlock (floats, midi); // the single-precision entry's first use
                        continue;
                    }
                    // The guard is made after the input and the morph are set, so it measures only
                    // the two processBlock calls.
                    test_support::RealtimeGuard guard;
                    processor.processBlock (buffer, midi);
                    processor.processBlock (floats, midi);
                    violations.push_back (guard.counts());
                }
            });
        audioThread.join();
        // Blocks 1 to 8 ran under a guard; block 0 did not.
        ASSERT_EQ (violations.size(), 8u);
        for (const auto& blockViolations : violations)
            EXPECT_TRUE (test_support::isRealtimeSafe (blockViolations));
        // Slot 2's running LFO contributes to the modulation.
        EXPECT_GT (processor.getModulatorContribution (1), 0.0);
    }
}
