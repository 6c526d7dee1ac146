/*
 * Tests the processor's undoable settings and its gain link. Each `*WithUndo` setter must record
 * one named step on the processor's `juce::UndoManager`, and undo and redo must restore the
 * settings, lane mixer, latency or file the setter changed. The fixture builds one
 * `PluginAudioProcessor` inside a `ScopedHome` and a temporary folder. It adds helpers for the
 * lane mixer, the render lock and normalised parameter values. The gain-link tests drive parameter
 * gestures and then pump the message thread, because the linked output gain is written there. A
 * last test checks how legacy hysteresis settings turn into parameter values.
 */
#include "editing/CurveEditorController.h"
#include "plugin/PluginAudioProcessor.h"
#include "plugin/UndoCoordinator.h"
#include "support/MessagePump.h"
#include "support/ProcessorDriver.h"
#include "support/RealtimeGuard.h"
#include "support/ScopedHome.h"
#include "support/WavFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using dsp_core::LaneMixer;
using MixerMode = dsp_core::LaneMixer::MixerMode;

// Counts every callback from a `juce::ChangeBroadcaster` it is attached to. The first test reads
// the count only after pumping messages.
struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changes; }
    int changes = 0;
};

class UndoableSettings : public ::testing::Test
{
protected:
    // Reaches the lanes through the processor's transfer function, so the helpers read the same
    // lane mixer that the processor's setters change.
    LaneMixer& lanes() { return processor.getTransferFunction().getLaneMixer(); }
    juce::UndoManager& undoManager() { return processor.getUndoManager(); }

    // Structural lane edits take the render lock: the render thread mixes the lanes without one.
    std::unique_lock<std::mutex> renderLock() { return processor.lockRendering(); }

    // Removes lanes from the end until `count` remain, holding the render lock for the whole loop.
    // `numLanes` is read again on each pass because each removal lowers it. With `count` or fewer
    // lanes already present it does nothing.
    void keepLanes (int count)
    {
        const auto lock = renderLock();
        while (lanes().numLanes.load() > count)
            lanes().removeLane (lanes().numLanes.load() - 1);
    }

    // Takes the lanes' amplitudes in lane order, bounded by `numLanes` at the time of the call.
    // The result can then be compared with == before and after an undo.
    std::vector<double> amplitudes()
    {
        std::vector<double> result;
        for (int i = 0; i < lanes().numLanes.load(); ++i)
            result.push_back (lanes().lanes[(size_t) i].amplitude.load());
        return result;
    }

    float normalised (const juce::String& id)
    {
        return processor.getParameterTree().getParameter (id)->getValue();
    }
    // Maps decibels linearly onto the 0..1 range the tests assume for both gains, from -36 dB at 0
    // to +36 dB at 1. For example, 0 dB gives 36/72 = 0.5, -6 dB gives 30/72 and +6 dB gives
    // 42/72.
    static float gainToNormalised (float decibels) { return (decibels + 36.0f) / 72.0f; }

    // Members are built in declaration order and destroyed in reverse. The home and folder
    // therefore exist before the processor is constructed, and the processor is gone before they
    // are.
    test_support::ScopedHome home;
    test_support::TempFolder files { "kxd-settings" };
    PluginAudioProcessor processor;
};

// A drag of the input gain in the editor: one gesture around the value change.
void dragParameter (juce::AudioProcessorParameter& parameter, float normalisedValue)
{
    // The begin and end gesture calls around the write are what the gain-link tests use to tell an
    // editor drag apart from gesture-free host automation.
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalisedValue);
    parameter.endChangeGesture();
}
} // namespace

// Every case runs on a fresh processor, so the history holds only that case's steps. The
// redo-then-undo round runs twice to show that a step can be replayed, not just applied once.
TEST_F (UndoableSettings, EachSetterRecordsOneNamedStepWhoseUndoAndRedoCanRunTwice)
{
    // The silent file is a readable WAV, so the impulse-response setter accepts it and records a
    // step, unlike the refused files in a later test.
    const auto impulse = test_support::writeSilentWav (files.file ("cab.wav"));
    // Each case pairs a setter with a reader that renders every place the setting lands as one
    // string. A single string comparison then covers several stores at once.
    struct Case
    {
        const char* stepName;
        std::function<void (PluginAudioProcessor&)> change;
        std::function<juce::String (PluginAudioProcessor&)> read;
        juce::String before, after;
    };
    // The `auto&` return type hands back a reference, so the readers load the atomics of the
    // processor's own settings.
    auto settingsOf = [](PluginAudioProcessor & p) -> auto&
    {
        return p.getSettings();
    };
    // Index 7 reads back as 4, so the oversampling setter stores a limited index. The overflow row
    // expects the settings value, the lane mixer's edge mode and its knee to move together. The
    // auto row expects two flags to change with one call.
    const Case cases[] = {
        { "Change Oversampling", [] (auto& p) { p.setOversamplingIndexWithUndo (7); },
          [&] (auto& p) { return juce::String (settingsOf (p).oversamplingIndex.load()); }, "0", "4" },
        { "Disable DC Block", [] (auto& p) { p.setDCBlockingEnabledWithUndo (false); },
          [&] (auto& p) { return juce::String ((int) settingsOf (p).dcBlockingEnabled.load()); }, "1", "0" },
        { "Enable Auto", [] (auto& p) { p.setAutoEnabledWithUndo (true); },
          [] (auto& p)
          {
              return juce::String ((int) p.getSettings().autoNormalizeEnabled.load())
                     + juce::String ((int) p.getAutoGainState().enabled.load());
          },
          "00", "11" },
        { "Link Gain", [] (auto& p) { p.setGainLinkEnabledWithUndo (true); },
          [&] (auto& p) { return juce::String ((int) settingsOf (p).gainLinkEnabled.load()); }, "0", "1" },
        { "Change Overflow Mode", [] (auto& p) { p.setOverflowModeWithUndo (OverflowMode::Mirror); },
          [] (auto& p)
          {
              const auto& l = p.getTransferFunction().getLaneMixer();
              return juce::String (p.getSettings().overflowMode.load()) + "/"
                     + juce::String ((int) l.edgeMode.load()) + "/" + juce::String ((int) l.softKnee.load());
          },
          "0/0/0", "3/2/0" },
        { "Load Impulse Response", [&impulse] (auto& p) { p.setImpulseResponseFileWithUndo (impulse); },
          [] (auto& p) { return p.getImpulseResponseFile().getFullPathName(); }, "",
          impulse.getFullPathName() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stepName);
        // A processor per case keeps the history to this case's steps, which the `canUndo` check
        // after a single undo depends on.
        PluginAudioProcessor p;
        ChangeCounter listener;
        p.getSettingsBroadcaster().addChangeListener (&listener);
        auto& history = p.getUndoManager();
        // Uses ASSERT so that a wrong default stops the case before the later comparisons against
        // `c.before` lose their meaning.
        ASSERT_EQ (c.read (p), c.before);

        c.change (p);
        EXPECT_EQ (c.read (p), c.after);
        EXPECT_EQ (history.getUndoDescription(), c.stepName);
        // One action in the transaction means the setter records a single step even when it writes
        // several places.
        EXPECT_EQ (history.getNumActionsInCurrentTransaction(), 1);

        // The same value again records nothing.
        c.change (p);
        // A single undo returns to the starting value and leaves nothing further to undo. This
        // proves the repeated change just above added no step.
        history.undo();
        EXPECT_EQ (c.read (p), c.before);
        EXPECT_FALSE (history.canUndo());

        for (int round = 0; round < 2; ++round)
        {
            history.redo();
            EXPECT_EQ (c.read (p), c.after);
            history.undo();
            EXPECT_EQ (c.read (p), c.before);
        }

        // Every settings setter but the impulse response's announces itself.
        test_support::pumpMessages (20);
        if (juce::String (c.stepName) == "Load Impulse Response")
            EXPECT_EQ (listener.changes, 0);
        else
            EXPECT_GT (listener.changes, 0);
        p.getSettingsBroadcaster().removeChangeListener (&listener);
    }
}

// Prepares at 48 kHz with 256-sample blocks so that a latency is reported. Index 2 must report
// more latency than index 0, and undo and redo must move the reported value back and forth without
// another `prepareToPlay`.
TEST_F (UndoableSettings, UndoingAnOversamplingChangeMovesTheReportedLatencyAtOnce)
{
    processor.prepareToPlay (48000.0, 256);
    const int latencyAt1x = processor.getLatencySamples();
    processor.setOversamplingIndexWithUndo (2);
    const int latencyAt4x = processor.getLatencySamples();
    EXPECT_GT (latencyAt4x, latencyAt1x);
    undoManager().undo();
    EXPECT_EQ (processor.getLatencySamples(), latencyAt1x);
    undoManager().redo();
    EXPECT_EQ (processor.getLatencySamples(), latencyAt4x);
}

// Text that is not audio and a path that does not exist are both refused. Neither records a step,
// and the file stays a default `juce::File`.
TEST_F (UndoableSettings, AnImpulseResponseTheStagesRefuseRecordsNothing)
{
    const auto notAudio = files.writeText ("cab.wav", "not a wave file");
    processor.prepareToPlay (48000.0, 256);
    processor.setImpulseResponseFileWithUndo (notAudio);
    processor.setImpulseResponseFileWithUndo (juce::File ("/nowhere/cab.wav"));
    EXPECT_FALSE (undoManager().canUndo());
    EXPECT_EQ (processor.getImpulseResponseFile(), juce::File());
}

TEST_F (UndoableSettings, MixerModeSwitchesCarryTheSoundOverAndUndoRestoresModeAndAmplitudes)
{
    struct Case
    {
        const char* name;
        MixerMode from;
        float morph;
        MixerMode to;
        std::vector<double> expected;
    };
    // With lanes at 0.2, 0.7 and 0.9, a Scan position p lands p*(3-1) of the way along the lanes.
    // So 0.5 gives lane 1 alone {0,1,0}, 0.25 gives halfway between lanes 0 and 1 {0.5,0.5,0}, and
    // 1 gives lane 2 alone. Switching to Series sets every lane to 0.5 from either mode, and Blend
    // to Scan keeps the amplitudes.
    const Case cases[] = {
        { "Scan at 0.5 to Blend", MixerMode::Scan, 0.5f, MixerMode::Blend, { 0.0, 1.0, 0.0 } },
        { "Scan at 0.25 to Blend", MixerMode::Scan, 0.25f, MixerMode::Blend, { 0.5, 0.5, 0.0 } },
        { "Scan at 1 to Blend", MixerMode::Scan, 1.0f, MixerMode::Blend, { 0.0, 0.0, 1.0 } },
        { "Blend to Series", MixerMode::Blend, 0.3f, MixerMode::Series, { 0.5, 0.5, 0.5 } },
        { "Scan to Series", MixerMode::Scan, 0.3f, MixerMode::Series, { 0.5, 0.5, 0.5 } },
        { "Blend to Scan", MixerMode::Blend, 0.3f, MixerMode::Scan, { 0.2, 0.7, 0.9 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case starts from three lanes with known amplitudes and sets its own starting mode
        // and morph, so it does not depend on what the previous case left behind.
        keepLanes (3);
        for (int i = 0; i < 3; ++i)
            lanes().setLaneAmplitude (i, std::vector<double> { 0.2, 0.7, 0.9 }[(size_t) i]);
        processor.setMixerMode (c.from);
        test_support::setParameter (processor, "morph", c.morph);
        const auto before = amplitudes();
        int modeTold = -1;
        // Captures the mode passed to the callback, to check that the setter announces the new
        // mode as its integer value.
        processor.onMixerModeChanged = [&] (int mode) { modeTold = mode; };

        processor.setMixerModeWithUndo (c.to);
        EXPECT_EQ (lanes().mixerMode.load(), c.to);
        EXPECT_EQ (modeTold, static_cast<int> (c.to));
        ASSERT_EQ (amplitudes().size(), 3u);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_NEAR (amplitudes()[i], c.expected[i], 1e-12) << "lane " << i;
        EXPECT_EQ (undoManager().getUndoDescription(), "Change Mixer Mode");
        // The morph goes where the new mode reads it (Blend starts from 0 until the next block).
        EXPECT_DOUBLE_EQ (c.to == MixerMode::Scan ? lanes().morphPosition.load() : lanes().blendAmount.load(),
                          c.to == MixerMode::Blend ? 0.0 : c.morph);
        // For Series the morph went to `blendAmount`, as checked above, and the scan position must
        // also be reset to 0.
        if (c.to == MixerMode::Series)
        {
            EXPECT_EQ (lanes().morphPosition.load(), 0.0);
        }

        // Undo must bring back both the mode and the exact amplitudes. The redo and undo that
        // follow leave the model as this case found it.
        undoManager().undo();
        EXPECT_EQ (lanes().mixerMode.load(), c.from);
        EXPECT_EQ (amplitudes(), before);
        undoManager().redo();
        EXPECT_EQ (lanes().mixerMode.load(), c.to);
        undoManager().undo();
        // The callback captures a local by reference, so it is cleared before that local goes out
        // of scope.
        processor.onMixerModeChanged = nullptr;
    }

    // The same mode records nothing.
    const int steps = undoManager().getNumberOfUnitsTakenUpByStoredCommands();
    processor.setMixerModeWithUndo (lanes().mixerMode.load());
    EXPECT_EQ (undoManager().getNumberOfUnitsTakenUpByStoredCommands(), steps);
}

TEST_F (UndoableSettings, RemovingLanesDownToOneInBlendGivesScanAndUndoBringsBlendBack)
{
    // Keeps two lanes in the default Blend mode, as the ASSERT checks. Removing one leaves a
    // single lane, where the mode must switch to Scan, and undo must restore both the lane and
    // Blend.
    keepLanes (2);
    ASSERT_EQ (lanes().mixerMode.load(), MixerMode::Blend);
    auto& controller = processor.getController();
    {
        // The controller edits the lanes without the render lock; the render thread mixes without one.
        const auto lock = renderLock();
        controller.removeLane (1);
    }
    EXPECT_EQ (lanes().numLanes.load(), 1);
    EXPECT_EQ (lanes().mixerMode.load(), MixerMode::Scan);
    {
        const auto lock = renderLock();
        controller.undo();
    }
    EXPECT_EQ (lanes().numLanes.load(), 2);
    EXPECT_EQ (lanes().mixerMode.load(), MixerMode::Blend);
}

TEST_F (UndoableSettings, MorphReachesTheLaneModelByModeAndTheHostFollowsTheScanPositionAfterAnAdd)
{
    // In the default Blend mode the morph parameter reaches `blendAmount`. After the switch to
    // Scan it reaches `morphPosition` and `blendAmount` is zeroed. The controller's own morph
    // position catches up only once messages are pumped.
    test_support::setParameter (processor, "morph", 0.4f);
    EXPECT_DOUBLE_EQ (lanes().blendAmount.load(), 0.4f);
    processor.setMixerMode (MixerMode::Scan);
    test_support::setParameter (processor, "morph", 0.6f);
    EXPECT_DOUBLE_EQ (lanes().morphPosition.load(), 0.6f);
    EXPECT_DOUBLE_EQ (lanes().blendAmount.load(), 0.0);
    EXPECT_TRUE (test_support::pumpUntil (
        [&] { return std::abs (processor.getController().getMorphPosition() - 0.6) < 1e-6; }));

    {
        // Adding a lane moves the scan position away from 0.6. The host's morph parameter must
        // then follow the new position rather than keep 0.6.
        const auto lock = renderLock();
        processor.getController().addLane (-1);
    }
    EXPECT_NEAR (*processor.getParameterTree().getRawParameterValue ("morph"), lanes().morphPosition.load(),
                 1e-6);
    EXPECT_NE (lanes().morphPosition.load(), 0.6);
}

TEST_F (UndoableSettings, ParameterStepsFromTheEditorUndoAndRedoTheValue)
{
    // Sets the value first and pushes the step afterwards with old value 0 and new value 1, the
    // order an editor uses after it has already changed the parameter.
    auto* hysteresis = processor.getParameterTree().getParameter ("hysteresisEnabled");
    hysteresis->setValueNotifyingHost (1.0f);
    processor.pushApvtsParamUndo ("hysteresisEnabled", 0.0f, 1.0f, "Enable Hysteresis");
    EXPECT_EQ (undoManager().getUndoDescription(), "Enable Hysteresis");
    EXPECT_EQ (hysteresis->getValue(), 1.0f);
    undoManager().undo();
    EXPECT_EQ (hysteresis->getValue(), 0.0f);
    undoManager().redo();
    EXPECT_EQ (hysteresis->getValue(), 1.0f);

    const int units = undoManager().getNumberOfUnitsTakenUpByStoredCommands();
    // 0.5f + 1.0e-9f rounds to 0.5f in float, so the old and new values are equal. That call and
    // the one with an id the tree lacks must both record nothing, leaving the units and the undo
    // description unchanged.
    processor.pushApvtsParamUndo ("hysteresisEnabled", 0.5f, 0.5f + 1.0e-9f, "Nothing");
    processor.pushApvtsParamUndo ("noSuchParameter", 0.0f, 1.0f, "Nothing");
    EXPECT_EQ (undoManager().getNumberOfUnitsTakenUpByStoredCommands(), units);
    EXPECT_EQ (undoManager().getUndoDescription(), "Enable Hysteresis");
}

//==================================================================================================
// Gain link.

TEST_F (UndoableSettings, TheLinkedOutputGainFollowsADragOfTheInputGainKeepingTheSum)
{
    auto& tree = processor.getParameterTree();
    auto& input = *tree.getParameter ("inputGain");
    auto& output = *tree.getParameter ("outputGain");
    test_support::setParameter (processor, "inputGain", -6.0f);
    test_support::setParameter (processor, "outputGain", 6.0f);
    // With the input at -6 dB (30/72) and the output at +6 dB (42/72), turning the link on takes
    // their normalised sum, 72/72 = 1.
    processor.setGainLinkEnabled (true);
    EXPECT_FLOAT_EQ (processor.getGainLinkSum(), 1.0f);

    // Dragging the input to 0 dB (0.5) must move the output to 1 - 0.5 = 0.5. The write happens on
    // the message thread, hence the wait.
    dragParameter (input, gainToNormalised (0.0f));
    ASSERT_TRUE (
        test_support::pumpUntil ([&] { return std::abs (normalised ("outputGain") - 0.5f) < 1e-6f; }));
    EXPECT_FLOAT_EQ (processor.getGainLinkSum(), 1.0f);

    // Host automation without a gesture: the output stays.
    test_support::setParameter (processor, "inputGain", -12.0f);
    // `setParameter` makes no gesture, so it counts as host automation. The output must stay at
    // 0.5 even after pumping.
    test_support::pumpMessages (30);
    EXPECT_NEAR (normalised ("outputGain"), 0.5f, 1e-6f);

    // The link stops the output at its end while the input goes on; the sum stays.
    test_support::setParameter (processor, "inputGain", 0.0f);
    // Input 0 dB (0.5) plus output +30 dB (66/72) gives a new sum of about 1.4167.
    test_support::setParameter (processor, "outputGain", 30.0f); // by hand: the sum is retaken
    const float sum = processor.getGainLinkSum();
    EXPECT_NEAR (sum, gainToNormalised (0.0f) + gainToNormalised (30.0f), 1e-6f);
    // Dragging the input to -36 dB (0) would need the output at 1.4167, so the output stops at 1
    // but the sum is kept. The later drag to +6 dB (42/72) then gives 1.4167 - 42/72 = 60/72,
    // which is +24 dB.
    dragParameter (input, gainToNormalised (-36.0f));
    ASSERT_TRUE (test_support::pumpUntil ([&] { return normalised ("outputGain") == 1.0f; }));
    EXPECT_FLOAT_EQ (processor.getGainLinkSum(), sum);
    dragParameter (input, gainToNormalised (6.0f));
    ASSERT_TRUE (test_support::pumpUntil (
        [&] { return std::abs (normalised ("outputGain") - gainToNormalised (24.0f)) < 1e-5f; }));

    // Moved by hand after a link write, the output gives a new sum that the next drag keeps.
    output.beginChangeGesture();
    // A gesture on the output retakes the sum as 42/72 + 30/72 = 1. The following drag to -20 dB
    // (16/72) then gives 56/72, which is +20 dB.
    output.setValueNotifyingHost (gainToNormalised (-6.0f));
    output.endChangeGesture();
    EXPECT_NEAR (processor.getGainLinkSum(), 1.0f, 1e-6f);
    dragParameter (input, gainToNormalised (-20.0f));
    ASSERT_TRUE (test_support::pumpUntil (
        [&] { return std::abs (normalised ("outputGain") - gainToNormalised (20.0f)) < 1e-5f; }));

    // Unlinked, nothing follows.
    processor.setGainLinkEnabled (false);
    // With the link off, the output must stay at +20 dB after the input moves.
    dragParameter (input, gainToNormalised (10.0f));
    test_support::pumpMessages (30);
    EXPECT_NEAR (normalised ("outputGain"), gainToNormalised (20.0f), 1e-5f);
}

TEST_F (UndoableSettings, ALinkWriteOfTheUnchangedValueDoesNotSwallowTheNextManualChange)
{
    auto& input = *processor.getParameterTree().getParameter ("inputGain");
    test_support::setParameter (processor, "inputGain", 0.0f);
    test_support::setParameter (processor, "outputGain", 36.0f);
    // Input 0 dB (0.5) and output +36 dB (1) make a sum of 1.5. Dragging the input to -10 dB
    // (26/72) asks for more than 1, so the link writes 1, the value the output already has.
    processor.setGainLinkEnabled (true);
    // The output is at its end already: the link writes the same value again.
    dragParameter (input, gainToNormalised (-10.0f));
    test_support::pumpMessages (30);
    EXPECT_EQ (normalised ("outputGain"), 1.0f);

    // The manual change to 0 dB must still retake the sum as 26/72 + 0.5. This shows the unchanged
    // link write was not left standing as a pending write that would hide this one.
    test_support::setParameter (processor, "outputGain", 0.0f);
    EXPECT_NEAR (processor.getGainLinkSum(), gainToNormalised (-10.0f) + 0.5f, 1e-6f);
}

TEST_F (UndoableSettings, TheLinksListenerIsRealtimeSafeForHostAutomation)
{
    // Hosts deliver automation on their audio thread: with the link on, the listener reads both gains
    // and retakes the sum there without allocating or locking.
    test_support::setParameter (processor, "inputGain", 0.0f);
    test_support::setParameter (processor, "outputGain", 6.0f);
    processor.setGainLinkEnabled (true);
    const juce::String inputId ("inputGain"), outputId ("outputGain"), morphId ("morph");
    {
        // The guard's scope spans exactly the three listener calls, so only they are checked.
        test_support::RealtimeGuard guard;
        processor.parameterChanged (outputId, 0.6f);
        processor.parameterChanged (inputId, 0.4f);
        processor.parameterChanged (morphId, 0.3f);
        EXPECT_TRUE (isRealtimeSafe (guard));
    }
    // The expected sum is the tree's input at 0 dB (0.5) plus its output at +6 dB (42/72), not the
    // values passed to `parameterChanged`, because the listener reads both gains from the
    // parameters.
    EXPECT_NEAR (processor.getGainLinkSum(), 0.5f + gainToNormalised (6.0f), 1e-6f);
}

TEST_F (UndoableSettings, TheInputGainMovedOnAnotherThreadReachesTheOutputThroughTheMessageThread)
{
    auto& input = *processor.getParameterTree().getParameter ("inputGain");
    test_support::setParameter (processor, "inputGain", 0.0f);
    test_support::setParameter (processor, "outputGain", 0.0f);
    // Both gains start at 0 dB (0.5), so the sum is 1. The mover then steps the input from 0.5
    // down to 0.25 in 101 writes inside a single gesture.
    processor.setGainLinkEnabled (true);

    std::atomic<bool> done { false };
    std::thread mover (
        [&]
        {
            input.beginChangeGesture();
            for (int step = 0; step <= 100; ++step)
                input.setValueNotifyingHost (0.5f - 0.25f * (float) step / 100.0f);
            input.endChangeGesture();
            done = true;
        });
    // Meanwhile the message thread delivers link writes and reads the sum.
    while (!done)
    {
        test_support::pumpMessages (1);
        // Reads the sum while the other thread writes to the input, and requires it never to be
        // negative.
        EXPECT_GE (processor.getGainLinkSum(), 0.0f);
    }
    // Joins before the final checks so that all 101 writes are made. The `pumpUntil` call then
    // waits for the last link write: 1 - 0.25 = 0.75.
    mover.join();
    EXPECT_TRUE (
        test_support::pumpUntil ([&] { return std::abs (normalised ("outputGain") - 0.75f) < 1e-6f; }));
    EXPECT_FLOAT_EQ (processor.getGainLinkSum(), 1.0f);
}

//==================================================================================================
TEST_F (UndoableSettings, LegacyHysteresisSettingsTurnTheSwitchOnAndTheOldToneTypeOff)
{
    struct Case
    {
        bool flag;
        int pre, post;
        bool enabled;
        int preAfter, postAfter;
    };
    // In every row a 7 in either tone slot becomes 0 and turns the switch on, and the flag turns
    // it on by itself. With the flag and 7 in both slots, both slots clear. The row with neither,
    // 2 and 3, changes nothing.
    const Case cases[] = {
        { true, 0, 0, true, 0, 0 }, { false, 7, 2, true, 0, 2 },  { false, 3, 7, true, 3, 0 },
        { true, 7, 7, true, 0, 0 }, { false, 2, 3, false, 2, 3 },
    };
    // Converts the normalised value back to the choice index and rounds it, so float error in the
    // 0..1 mapping cannot shift the compared index.
    auto choice = [this] (const char* id)
    {
        auto* p = processor.getParameterTree().getParameter (id);
        return juce::roundToInt (p->convertFrom0to1 (p->getValue()));
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.flag ? "flag, " : "no flag, ") + juce::String (c.pre) + ", "
                      + juce::String (c.post));
        // Resets each row so that the switch and tone slots left by the previous migration do not
        // carry over.
        processor.resetParametersToDefaults();
        test_support::setParameter (processor, "tonePreType", (float) c.pre);
        test_support::setParameter (processor, "tonePostType", (float) c.post);
        // The migration reads the tone types from this copied state and the flag from a separate
        // settings tree. That tree has the "hysteresis" property only in rows with the flag.
        const auto state = processor.getParameterTree().copyState();
        juce::ValueTree settings ("PluginSettings");
        if (c.flag)
            settings.setProperty ("hysteresis", true, nullptr);

        processor.migrateLegacyHysteresis (settings, state);
        EXPECT_EQ (processor.getParameterTree().getParameter ("hysteresisEnabled")->getValue() >= 0.5f,
                   c.enabled);
        EXPECT_EQ (choice ("tonePreType"), c.preAfter);
        EXPECT_EQ (choice ("tonePostType"), c.postAfter);
    }
}
