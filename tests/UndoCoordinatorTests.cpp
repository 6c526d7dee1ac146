/*
 * Exercises the plugin's undo path on a real PluginAudioProcessor. The fixture records whole-state
 * steps the way preset loads do: it captures a snapshot, applies the change, captures again, and
 * performs a CompositeSnapshotCommand whose first perform is skipped. The tests check which fields
 * make two snapshots differ, that a skipped first perform leaves live state alone while undo and
 * redo restore the captured snapshots, and that PresetSnapshotCommand reports its path on every
 * perform. They also cover restored settings updating latency and the soft knee, impulse-response
 * reload rules, the 50-step history limit, and the restore callbacks.
 */
#include "dsp/pipeline/ToneStage.h"
#include "editing/CurveEditorController.h"
#include "plugin/CompositeSnapshotCommand.h"
#include "plugin/PluginAudioProcessor.h"
#include "plugin/PresetSnapshotCommand.h"
#include "plugin/UndoCoordinator.h"
#include "support/ProcessorDriver.h"
#include "support/ScopedHome.h"
#include "support/WavFiles.h"

#include <gtest/gtest.h>

namespace
{
using dsp_core::LaneMixer;
using plugin_undo::CompositeSnapshot;
using plugin_undo::CompositeSnapshotCommand;

class UndoCoordinatorTest : public ::testing::Test
{
protected:
    LaneMixer& lanes() { return processor.getTransferFunction().getLaneMixer(); }
    plugin_undo::UndoCoordinator& coordinator() { return processor.getUndoCoordinator(); }
    juce::UndoManager& undoManager() { return processor.getUndoManager(); }

    // A whole-state step as preset loads record it: the change is applied first.
    void recordCompositeStep (const juce::String& name, const std::function<void()>& change)
    {
        // before is captured before the change runs and after once it is done. skipFirstPerform
        // stops perform from reapplying after over state that is already live.
        // UndoManager::perform takes ownership of the raw pointer.
        auto before = coordinator().captureSnapshot();
        change();
        auto after = coordinator().captureSnapshot();
        auto* command =
            new CompositeSnapshotCommand (coordinator(), std::move (before), std::move (after), name);
        command->skipFirstPerform = true;
        // Opens a separate transaction, so this step becomes its own undo entry with name as its
        // description.
        undoManager().beginNewTransaction (name);
        undoManager().perform (command);
    }

    // Declared before processor, so both are constructed before the processor and destroyed after
    // it.
    test_support::ScopedHome home;
    test_support::TempFolder files { "kxd-undo" };
    PluginAudioProcessor processor;
};
} // namespace

TEST_F (UndoCoordinatorTest, SnapshotsCompareByCurvesPresetPathMixerModeAndImpulseResponseOnly)
{
    // Each row uses a fresh processor. Knob, oversampling and overflow-mode changes leave
    // snapshots equal, while curves, preset path, mixer mode and impulse response make them
    // differ.
    const auto impulse = test_support::writeSilentWav (files.file ("cab.wav"));
    struct Case
    {
        const char* name;
        std::function<void (PluginAudioProcessor&)> change;
        juce::String presetPathAfter; // what the step's creator fills in
        bool equal;
    };
    const Case cases[] = {
        { "a knob", [] (auto& p) { test_support::setParameter (p, "bias", 0.4f); }, {}, true },
        { "a setting", [] (auto& p) { p.setOversamplingIndex (3); }, {}, true },
        { "another setting", [] (auto& p) { p.setOverflowMode (OverflowMode::Hard); }, {}, true },
        { "a curve", [] (auto& p) { p.getController().setLaneAmplitude (0, 0.25); }, {}, false },
        { "the preset path", [] (auto&) {}, "/presets/a.kxdpreset", false },
        { "the mixer mode", [] (auto& p) { p.setMixerMode (LaneMixer::MixerMode::Series); }, {}, false },
        { "the impulse response", [&impulse] (auto& p) { p.loadImpulseResponseFile (impulse); }, {}, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PluginAudioProcessor p;
        const auto before = p.getUndoCoordinator().captureSnapshot();
        c.change (p);
        auto after = p.getUndoCoordinator().captureSnapshot();
        // The preset path is set on the snapshot directly, because the step's creator fills it in
        // rather than the capture.
        after.pluginPresetPath = c.presetPathAfter;
        EXPECT_EQ (before == after, c.equal);
        // Every capture holds one target snapshot and sets the settings, mixer-mode and
        // impulse-path flags, whether or not the row changed them.
        EXPECT_EQ (after.targetSnapshots.size(), 1u);
        EXPECT_TRUE (after.hasSettings && after.hasMixerMode && after.hasIrPath);
    }
}

TEST_F (UndoCoordinatorTest, ACompositeStepRestoresNothingOnItsFirstPerformThenUndoesAndRedoes)
{
    auto& controller = processor.getController();
    const double original = lanes().lanes[0].amplitude.load();
    recordCompositeStep ("Initialize Preset", [&] { controller.setLaneAmplitude (0, 0.3); });
    // Recording the step keeps the already applied 0.3 and names the undo entry.
    EXPECT_DOUBLE_EQ (lanes().lanes[0].amplitude.load(), 0.3);
    EXPECT_EQ (undoManager().getUndoDescription(), "Initialize Preset");

    // A change between capture and perform shows that the first perform restores nothing.
    auto before = coordinator().captureSnapshot();
    controller.setLaneAmplitude (1, 0.6);
    auto after = coordinator().captureSnapshot();
    // Live state is now 0.7 while after holds 0.6; if perform applied after, the next check would
    // see 0.6.
    controller.setLaneAmplitude (1, 0.7);
    auto* command = new CompositeSnapshotCommand (coordinator(), before, after, "Load Preset");
    EXPECT_EQ (command->getSizeInUnits(), 1);
    command->skipFirstPerform = true;
    undoManager().beginNewTransaction ("Load Preset");
    undoManager().perform (command);
    EXPECT_DOUBLE_EQ (lanes().lanes[1].amplitude.load(), 0.7);

    // Undo restores before's value for lane 1; redo then applies after's 0.6, not the 0.7 that was
    // live.
    ASSERT_TRUE (undoManager().undo());
    EXPECT_NEAR (lanes().lanes[1].amplitude.load(), before.targetSnapshots.at ("main").laneAmplitudes[1],
                 1e-12);
    ASSERT_TRUE (undoManager().redo());
    EXPECT_DOUBLE_EQ (lanes().lanes[1].amplitude.load(), 0.6);

    // Undoing both steps reaches the lane 0 value from before the first step.
    ASSERT_TRUE (undoManager().undo());
    ASSERT_TRUE (undoManager().undo());
    EXPECT_DOUBLE_EQ (lanes().lanes[0].amplitude.load(), original);
}

TEST_F (UndoCoordinatorTest, APresetStepSetsItsPathOnEveryPerformButRestoresCurvesOnlyAfterUndo)
{
    auto& controller = processor.getController();
    const auto before = controller.captureSnapshot();
    controller.setLaneAmplitude (0, 0.2);
    const auto after = controller.captureSnapshot();
    controller.setLaneAmplitude (0, 0.9); // not what `after` holds

    juce::StringArray pathsApplied;
    auto* command =
        new Commands::PresetSnapshotCommand (controller, before, after, "/a.tfunc", "/b.tfunc",
                                             [&] (const juce::String& path) { pathsApplied.add (path); });
    command->skipFirstPerform = true;
    undoManager().beginNewTransaction ("Load Transfer Function");
    undoManager().perform (command);
    // The first perform sets the path to /b.tfunc but leaves the curve at 0.9.
    EXPECT_DOUBLE_EQ (lanes().lanes[0].amplitude.load(), 0.9);
    EXPECT_EQ (controller.getCurrentPresetPath(), "/b.tfunc");

    {
        // The command restores curves without the render lock, as the controller's own steps do.
        const auto renderLock = processor.lockRendering();
        undoManager().undo();
    }
    EXPECT_EQ (controller.captureSnapshot().laneAmplitudes, before.laneAmplitudes);
    EXPECT_EQ (controller.getCurrentPresetPath(), "/a.tfunc");
    {
        const auto renderLock = processor.lockRendering();
        undoManager().redo();
    }
    EXPECT_DOUBLE_EQ (lanes().lanes[0].amplitude.load(), 0.2);
    EXPECT_EQ (controller.getCurrentPresetPath(), "/b.tfunc");
    // Three calls: the first perform, the undo and the redo, in that order.
    EXPECT_EQ (pathsApplied, juce::StringArray ({ "/b.tfunc", "/a.tfunc", "/b.tfunc" }));
}

TEST_F (UndoCoordinatorTest, RestoringSettingsAppliesOversamplingLatencyAndTheSoftKneeAtOnce)
{
    // The baseline latency is taken at the default oversampling index.
    processor.prepareToPlay (48000.0, 256);
    const int latencyAt1x = processor.getLatencySamples();
    recordCompositeStep ("Load Preset",
                         [&]
                         {
                             // The settings are written directly, and the skipped first perform
                             // does not apply them to the lane mixer, so the soft knee is still
                             // off afterwards.
                             processor.getSettings().oversamplingIndex = 3;
                             processor.getSettings().overflowMode = static_cast<int> (OverflowMode::Soft);
                             // A step that also changes a curve, so that the snapshots differ.
                             processor.getController().setLaneAmplitude (0, 0.5);
                         });
    EXPECT_FALSE (lanes().softKnee.load());

    undoManager().undo();
    // Undo then redo applies the after snapshot for real: soft knee on, Clamp edge mode and more
    // latency.
    undoManager().redo();
    EXPECT_TRUE (lanes().softKnee.load());
    EXPECT_EQ (lanes().edgeMode.load(), LaneMixer::EdgeMode::Clamp);
    EXPECT_GT (processor.getLatencySamples(), latencyAt1x); // without another prepareToPlay

    // Undoing returns oversampling to index 0 and the latency to its 1x value.
    undoManager().undo();
    EXPECT_FALSE (lanes().softKnee.load());
    EXPECT_EQ (processor.getSettings().oversamplingIndex, 0);
    EXPECT_EQ (processor.getLatencySamples(), latencyAt1x);
}

TEST_F (UndoCoordinatorTest, AnUnchangedImpulseResponseIsNotReloadedAndAnEmptyOneClearsIt)
{
    processor.prepareToPlay (48000.0, 256);
    const auto impulse = test_support::writeSilentWav (files.file ("cab.wav"));
    ASSERT_TRUE (processor.loadImpulseResponseFile (impulse));
    auto& response = processor.getStages().tonePre->getImpulseResponseStrategy();
    ASSERT_TRUE (response.isLoaded());
    const auto withResponse = coordinator().captureSnapshot();

    // Unloaded behind the processor's back: only a reload would bring it back.
    processor.getStages().tonePre->setImpulseResponsePath ({});
    // The snapshot's path equals the current one, so restoring does not reload and the response
    // stays unloaded.
    coordinator().restoreSnapshot (withResponse);
    EXPECT_FALSE (response.isLoaded());

    // An empty irPath unloads the response and clears the processor's file.
    auto withoutResponse = withResponse;
    withoutResponse.irPath = {};
    ASSERT_TRUE (processor.loadImpulseResponseFile (impulse));
    coordinator().restoreSnapshot (withoutResponse);
    EXPECT_FALSE (response.isLoaded());
    EXPECT_EQ (processor.getImpulseResponseFile(), juce::File());

    // A path that no longer names a file keeps the current response.
    auto missing = withResponse;
    missing.irPath = files.file ("gone.wav").getFullPathName();
    // Restoring the same path while loaded keeps it loaded; a path to a file that does not exist
    // leaves both the response and the file unchanged.
    coordinator().restoreSnapshot (withResponse);
    EXPECT_TRUE (response.isLoaded());
    coordinator().restoreSnapshot (missing);
    EXPECT_TRUE (response.isLoaded());
    EXPECT_EQ (processor.getImpulseResponseFile(), impulse);
}

TEST_F (UndoCoordinatorTest, TheFiftyFirstStepDropsTheOldest)
{
    // Step 0 turns DC blocking off, step 1 turns it on, and so on up to step 50, which turns it
    // off.
    for (int step = 0; step < 51; ++step)
        processor.setDCBlockingEnabledWithUndo (step % 2 != 0);
    int undone = 0;
    while (undoManager().undo())
        ++undone;
    // Only 50 undos succeed, so the history keeps the 50 newest of the 51 steps.
    EXPECT_EQ (undone, 50);
    // The first step (turning DC blocking off) is gone; undoing the rest leaves its result.
    EXPECT_FALSE (processor.getSettings().dcBlockingEnabled.load());
}

TEST_F (UndoCoordinatorTest, TheSnapshotCallbackHandsThePresetPathAndTellsTheEditor)
{
    int restored = 0;
    int modeSeen = -1;
    processor.onStateRestored = [&] { ++restored; };
    processor.onMixerModeChanged = [&] (int mode) { modeSeen = mode; };
    // Set before capture, so the snapshot carries a morph of 0.75.
    test_support::setParameter (processor, "morph", 0.75f);
    auto snapshot = coordinator().captureSnapshot();
    snapshot.pluginPresetPath = "/presets/b.kxdpreset";
    snapshot.mixerMode = static_cast<int> (LaneMixer::MixerMode::Scan);

    // One restore sets the plugin preset path, calls onStateRestored once and passes the new mode
    // to onMixerModeChanged.
    coordinator().restoreSnapshot (snapshot);
    EXPECT_EQ (processor.getPluginPresetPath(), "/presets/b.kxdpreset");
    EXPECT_EQ (restored, 1);
    EXPECT_EQ (modeSeen, static_cast<int> (LaneMixer::MixerMode::Scan));
    EXPECT_EQ (lanes().mixerMode.load(), LaneMixer::MixerMode::Scan);
    EXPECT_DOUBLE_EQ (lanes().morphPosition.load(), 0.75);
    // The morph position comes back as 0.75 and the blend amount as 0.
    EXPECT_DOUBLE_EQ (lanes().blendAmount.load(), 0.0);
}
