/*
 * Tests that loading transfer-function curve files into the plugin processor replaces the lanes,
 * resets settings and parameters, and records one undo step. Invalid input is rejected as a whole
 * and leaves the lanes and undo history untouched. Loads through the library hook are posted to
 * the message thread, so those tests call deliverPostedMessages before checking results, including
 * calls made from another thread and calls still queued when the processor is destroyed. The
 * fixture's changeSettingsAndParameters and expectDefaultSettingsAndParameters bracket loads to
 * show the reset; the remaining tests cover initialise-preset undo, automation slots after lane
 * insertion, saving the current mix, display names and setting the current file.
 */
#include "RenderTestSupport.h"
#include "editing/Snapshot.h"
#include "plugin/PluginAudioProcessor.h"
#include "services/ArtistSettings.h"
#include "services/presets/PresetManager.h"
#include "services/presets/TransferFunctionPresetFormat.h"
#include "support/MessagePump.h"
#include "support/PresetProcessorFixture.h"

#include <gtest/gtest.h>

#include <thread>

using test_support::curvePresetBytes;
using test_support::driveCurve;
using ContentType = dsp_core::LaneMixer::ContentType;
using MixerMode = dsp_core::LaneMixer::MixerMode;

namespace
{
// Samples stored as single precision come back within this distance.
constexpr double storedPrecision = 1e-6;

// Returns the largest absolute element-wise difference, so {0, 0.5} against {0, 0.4999995} gives
// 5e-7, which passes storedPrecision. A size mismatch returns 1e9, which fails any precision
// check.
double largestDifference (const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != b.size())
        return 1e9;
    double largest = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        largest = std::max (largest, std::abs (a[i] - b[i]));
    return largest;
}

// Copies the lane's table into doubles so it can be compared with the double vectors that
// driveCurve returns.
std::vector<double> tableOf (const dsp_core::LaneMixer::Lane& lane)
{
    return std::vector<double> (lane.table.begin(), lane.table.end());
}

// Delivers every message posted before this call, so that a posted hook has run (or has been
// dropped) by the time it returns.
void deliverPostedMessages()
{
    // The marker is queued behind every earlier message, so it cannot run until they have been
    // handled. A fatal failure here exits only this helper, but it still fails the test.
    bool reached = false;
    juce::MessageManager::callAsync ([&reached] { reached = true; });
    ASSERT_TRUE (test_support::pumpUntil ([&reached] { return reached; }));
}

// Members used below but not declared here, such as processor, lanes(), undoManager(), writeFile,
// setPlain, mixerModesAnnounced and stateRestoredCalls, come from PresetProcessorFixture.
struct CurvePresetLoad : ::testing::Test, test_support::PresetProcessorFixture
{
    // The undo descriptions show exactly which transactions were recorded; an empty array means
    // nothing was recorded.
    juce::StringArray steps() { return undoManager().getUndoDescriptions(); }

    // Moves away from every default the curve loads reset.
    void changeSettingsAndParameters()
    {
        // Each value here differs from the one expectDefaultSettingsAndParameters checks, so a
        // passing check proves the load reset it.
        setPlain ("inputGain", 6.0f);
        auto& settings = processor.getSettings();
        settings.dcBlockingEnabled = false;
        settings.overflowMode = 3;
        settings.gainLinkEnabled = true;
        settings.autoNormalizeEnabled = true;
        settings.oversamplingIndex = 2;
        // A known plugin preset path lets tests see whether a load replaces it and whether undo
        // brings it back.
        processor.setPluginPresetPath ("/presets/Before.kxdpreset");
    }

    void expectDefaultSettingsAndParameters()
    {
        const auto& settings = processor.getSettings();
        EXPECT_TRUE (settings.dcBlockingEnabled.load());
        EXPECT_EQ (settings.overflowMode.load(), 0);
        EXPECT_FALSE (settings.gainLinkEnabled.load());
        EXPECT_FALSE (settings.autoNormalizeEnabled.load());
        EXPECT_EQ (settings.oversamplingIndex.load(), 0);
        auto* inputGain = processor.getParameterTree().getParameter ("inputGain");
        // Compares normalised values, so the 6 dB set earlier must have returned to the
        // parameter's default.
        EXPECT_FLOAT_EQ (inputGain->getValue(), inputGain->getDefaultValue());
    }
};
} // namespace

TEST_F (CurvePresetLoad, OneCurveBecomesTheOnlyLaneInScanAndUndoBringsEverythingBack)
{
    changeSettingsAndParameters();
    const auto contentBefore = test_support::laneContent (lanes());
    const auto curve = driveCurve (4.0);
    // The extra arguments give format version 5 and artist "Ann", which is checked below through
    // the preset manager.
    const auto file = writeFile ("Tube Drive.tfunc", curvePresetBytes (curve, 5, "Ann"));
    // Cleared so that front() is the first mixer mode announced by this load.
    mixerModesAnnounced.clear();

    processor.loadTransferFunctionFileWithUndo (file);
    ASSERT_EQ (lanes().numLanes.load(), 1);
    const auto& lane = lanes().lanes[0];
    EXPECT_EQ (lane.contentType, ContentType::Preset);
    EXPECT_EQ (lane.amplitude.load(), 1.0);
    // A single-file load turns on odd symmetry for the lane, unlike the library hook path tested
    // later.
    EXPECT_TRUE (lane.oddSymmetryEnabled);
    EXPECT_EQ (juce::String (lane.presetSourcePath), file.getFullPathName());
    EXPECT_LT (largestDifference (tableOf (lane), curve), storedPrecision);
    EXPECT_EQ (lanes().mixerMode.load(), MixerMode::Scan);
    EXPECT_EQ (mixerModesAnnounced.front(), (int) MixerMode::Scan);
    EXPECT_EQ (processor.getEditingMode(), 4);
    EXPECT_EQ (processor.getPluginPresetPath(), file.getFullPathName());
    EXPECT_EQ (processor.getController().getCurrentPresetPath(), file.getFullPathName());
    EXPECT_EQ (processor.getPluginPresetManager().getCurrentArtist(), juce::String ("Ann"));
    expectDefaultSettingsAndParameters();
    // The step is named after the file without its extension.
    EXPECT_EQ (steps(), juce::StringArray ("Load Transfer Function: Tube Drive"));
    // At least one call, since a restore may notify more than once.
    EXPECT_GE (stateRestoredCalls, 1);

    // One undo reverts lanes, mixer mode, settings and plugin preset path together.
    ASSERT_TRUE (undoManager().undo());
    EXPECT_EQ (test_support::laneContent (lanes()), contentBefore);
    EXPECT_EQ (lanes().mixerMode.load(), MixerMode::Blend);
    EXPECT_FALSE (processor.getSettings().dcBlockingEnabled.load());
    EXPECT_EQ (processor.getSettings().overflowMode.load(), 3);
    EXPECT_EQ (processor.getPluginPresetPath(), juce::String ("/presets/Before.kxdpreset"));
}

TEST_F (CurvePresetLoad, SeveralFilesBecomeNamedLanesOrNothingChanges)
{
    const std::vector<juce::File> files { writeFile ("Soft.tfunc", curvePresetBytes (driveCurve (1.0))),
                                          writeFile ("Medium.tfunc", curvePresetBytes (driveCurve (3.0), 4)),
                                          writeFile ("Hard.tfunc", curvePresetBytes (driveCurve (9.0), 3)) };
    // Readable bytes that are not a curve preset.
    const auto notACurve = writeFile ("Notes.tfunc", juce::MemoryBlock ("just some text", 14));
    // Never written, so this file does not exist on disk.
    const auto missing = files[0].getSiblingFile ("Missing.tfunc");

    const auto lanesBefore = lanes().toValueTree();
    // Each spoiler sits between two valid files, so the whole batch must be rejected even though
    // the files around it would load.
    for (const auto& spoiler : { notACurve, missing })
    {
        processor.loadTransferFunctionFilesWithUndo ({ files[0], spoiler, files[2] });
        EXPECT_TRUE (lanes().toValueTree().isEquivalentTo (lanesBefore)) << spoiler.getFileName();
        EXPECT_TRUE (steps().isEmpty()) << spoiler.getFileName();
    }

    changeSettingsAndParameters();
    // The settings were changed first so the valid batch can be shown to reset them.
    processor.loadTransferFunctionFilesWithUndo (files);
    ASSERT_EQ (lanes().numLanes.load(), 3);
    const char* names[] = { "Soft", "Medium", "Hard" };
    const double drives[] = { 1.0, 3.0, 9.0 };
    for (int i = 0; i < 3; ++i)
    {
        const auto& lane = lanes().lanes[(size_t) i];
        EXPECT_EQ (lane.contentType, ContentType::Preset) << i;
        // Each lane is named after its file without the extension.
        EXPECT_EQ (lane.customName, std::string (names[i]));
        EXPECT_EQ (juce::String (lane.presetSourcePath), files[(size_t) i].getFullPathName());
        EXPECT_EQ (lane.amplitude.load(), 1.0) << i;
        EXPECT_LT (largestDifference (tableOf (lane), driveCurve (drives[i])), storedPrecision) << i;
    }
    EXPECT_EQ (lanes().mixerMode.load(), MixerMode::Scan);
    EXPECT_EQ (processor.getEditingMode(), 4);
    // A multi-file load clears the plugin preset path, whereas a single-file load sets it to the
    // file.
    EXPECT_TRUE (processor.getPluginPresetPath().isEmpty());
    expectDefaultSettingsAndParameters();
    // Three files still give a single undo step, with the count in its name.
    EXPECT_EQ (steps(), juce::StringArray ("Load 3 Transfer Functions"));
    EXPECT_TRUE (render_test::publishedTableFollowsTheLanes (processor.getTransferFunction()));
}

TEST_F (CurvePresetLoad, TheLibraryHookAppliesEveryReadableVersionAndIgnoresTheRest)
{
    auto& library = processor.getTransferFunctionPresetManager();
    struct Case
    {
        const char* label;
        juce::MemoryBlock bytes;
        bool applies;
    };
    const auto curve = driveCurve (5.0);
    // A fixed seed (3) makes the 300 random bytes the same on every run.
    juce::MemoryBlock garbage (300);
    juce::Random (3).fillBitsRandomly (garbage.getData(), garbage.getSize());
    const auto good = curvePresetBytes (curve);
    // Versions 3 to 5 must apply. Version 6, random bytes and a file missing its last 10 bytes
    // must change nothing.
    const Case cases[] = {
        { "version 3", curvePresetBytes (curve, 3), true },
        { "version 4", curvePresetBytes (curve, 4), true },
        { "version 5", good, true },
        { "version 6", curvePresetBytes (curve, 6), false },
        { "garbage", garbage, false },
        { "truncated", juce::MemoryBlock (good.getData(), good.getSize() - 10), false },
    };
    for (const auto& c : cases)
    {
        // Each case starts from an initialised state with a known path and an empty history, so no
        // earlier case leaks into the checks.
        processor.initializePresetWithUndo();
        processor.setPluginPresetPath ("/presets/Before.kxdpreset");
        undoManager().clearUndoHistory();
        const auto lanesBefore = lanes().toValueTree();
        const auto file = writeFile (juce::String (c.label) + ".tfunc", c.bytes);

        // loadPreset returns true for every case, including those that must not apply. Whether the
        // curve was applied only shows after the posted work runs.
        ASSERT_TRUE (library.loadPreset (file)) << c.label;
        deliverPostedMessages();
        if (!c.applies)
        {
            EXPECT_TRUE (lanes().toValueTree().isEquivalentTo (lanesBefore)) << c.label;
            EXPECT_TRUE (steps().isEmpty()) << c.label;
            EXPECT_EQ (processor.getPluginPresetPath(), juce::String ("/presets/Before.kxdpreset"))
                << c.label;
            continue;
        }
        // Lane 0 keeps the curve through the snapshot restore that follows the load.
        const auto& first = lanes().lanes[0];
        EXPECT_EQ (first.contentType, ContentType::Preset) << c.label;
        EXPECT_LT (largestDifference (tableOf (first), curve), storedPrecision) << c.label;
        EXPECT_EQ (first.amplitude.load(), 1.0) << c.label;
        // On this path every lane has odd symmetry off, and every lane after the first is silenced
        // with amplitude 0.
        for (int i = 0; i < lanes().numLanes.load(); ++i)
        {
            EXPECT_FALSE (lanes().lanes[(size_t) i].oddSymmetryEnabled) << c.label << " lane " << i;
            if (i > 0)
            {
                EXPECT_EQ (lanes().lanes[(size_t) i].amplitude.load(), 0.0) << c.label << " lane " << i;
            }
        }
        // The library hook records a "Load Preset" step rather than the "Load Transfer Function"
        // step of the file load.
        EXPECT_EQ (steps(), juce::StringArray ("Load Preset: " + file.getFileNameWithoutExtension()))
            << c.label;
        EXPECT_EQ (processor.getPluginPresetPath(), file.getFullPathName()) << c.label;
        EXPECT_EQ (processor.getController().getCurrentPresetPath(), file.getFullPathName()) << c.label;

        // Undoing returns lane 0 to the Harmonic content of the initialised state.
        ASSERT_TRUE (undoManager().undo()) << c.label;
        EXPECT_EQ (lanes().lanes[0].contentType, ContentType::Harmonic) << c.label;
        EXPECT_EQ (processor.getPluginPresetPath(), juce::String ("/presets/Before.kxdpreset")) << c.label;
    }
}

TEST_F (CurvePresetLoad, TheLibraryHookCalledFromAnotherThreadAppliesOnTheMessageThread)
{
    processor.initializePresetWithUndo();
    processor.setPluginPresetPath ("/presets/Before.kxdpreset");
    undoManager().clearUndoHistory();
    const auto curve = driveCurve (2.5);
    const auto bytes = curvePresetBytes (curve);
    const juce::File file ("/presets/Loaded Elsewhere.tfunc");

    // The call runs and finishes on a worker thread; join ensures it has returned before the
    // checks.
    std::thread caller (
        [&] { processor.restoreTransferFunctionWithUndo (bytes.getData(), (int) bytes.getSize(), file); });
    caller.join();
    EXPECT_TRUE (steps().isEmpty()); // nothing happens before the message thread's turn

    // The posted work runs here, on the thread that pumps messages.
    deliverPostedMessages();
    EXPECT_LT (largestDifference (tableOf (lanes().lanes[0]), curve), storedPrecision);
    EXPECT_EQ (steps(), juce::StringArray ("Load Preset: Loaded Elsewhere"));
    EXPECT_EQ (processor.getPluginPresetPath(), file.getFullPathName());
    ASSERT_TRUE (undoManager().undo());
    EXPECT_EQ (processor.getPluginPresetPath(), juce::String ("/presets/Before.kxdpreset"));
}

// The display name is chosen in this order: the tree's presetName property, then the file name
// without extension, then the literal "Preset". It falls back even for an invalid tree, and uses
// "Preset" when the path is also empty.
TEST (CurvePresetDisplayName, PresetNameThenFileNameThenPreset)
{
    juce::ValueTree named ("Preset");
    named.setProperty ("presetName", "Velvet", nullptr);
    struct Case
    {
        juce::ValueTree preset;
        juce::String path;
        juce::String expected;
    };
    const Case cases[] = {
        { named, "/p/File Name.tfunc", "Velvet" },
        { juce::ValueTree ("Preset"), "/p/File Name.tfunc", "File Name" },
        { juce::ValueTree(), "/p/File Name.tfunc", "File Name" },
        { juce::ValueTree(), {}, "Preset" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (PluginAudioProcessor::getPresetDisplayName (c.preset, c.path), c.expected) << c.expected;
}

TEST (CurvePresetHook, PostedCallsOutliveNeitherTheProcessorNorTheEditorsCallback)
{
    test_support::ScopedHome home;
    auto processor = std::make_unique<PluginAudioProcessor>();
    int oldEditorCalls = 0;
    int newEditorCalls = 0;

    // The editor that set the callback is replaced before the posted call runs: the call reaches the
    // callback the processor holds then.
    processor->onStateRestored = [&oldEditorCalls] { ++oldEditorCalls; };
    // Posts a notification while the first callback is installed.
    processor->notifyTransferFunctionRestored();
    // Replaced before delivery; the posted call reads whichever callback the processor holds when
    // it runs, so only the new one counts.
    processor->onStateRestored = [&newEditorCalls] { ++newEditorCalls; };
    deliverPostedMessages();
    EXPECT_EQ (oldEditorCalls, 0);
    EXPECT_EQ (newEditorCalls, 1);

    // The processor is gone before either posted call runs.
    const auto bytes = curvePresetBytes (driveCurve (2.0));
    // Two more calls are queued and the processor is destroyed before they run. After delivery the
    // count stays at 1, so neither queued call reached the callback.
    processor->notifyTransferFunctionRestored();
    processor->restoreTransferFunctionWithUndo (bytes.getData(), (int) bytes.getSize(),
                                                juce::File ("/p/A.tfunc"));
    processor.reset();
    deliverPostedMessages();
    EXPECT_EQ (newEditorCalls, 1);
}

TEST_F (CurvePresetLoad, InitialisingTheInitialStateOrAfterAKnobChangeRecordsNothing)
{
    // A new instance has lane 1 selected, which initialising clears: that first step is real.
    processor.initializePresetWithUndo();
    // History is cleared after the real first step, so any later step would come from the calls
    // below.
    undoManager().clearUndoHistory();
    // Initialising an already-initialised state records no step.
    processor.initializePresetWithUndo();
    EXPECT_TRUE (steps().isEmpty());

    // A parameter change alone still records no step when initialising, but the value is reset to
    // its default.
    setPlain ("inputGain", 6.0f);
    processor.initializePresetWithUndo();
    EXPECT_TRUE (steps().isEmpty());
    auto* inputGain = processor.getParameterTree().getParameter ("inputGain");
    EXPECT_FLOAT_EQ (inputGain->getValue(), inputGain->getDefaultValue());

    // A lane change and a preset path make both actions, which one undo takes back.
    const auto initialContent = test_support::laneContent (lanes());
    // Both a lane change and a preset path change are pending, and both are reverted within the
    // one "Initialize Preset" step.
    lanes().setLaneAmplitude (2, 0.8);
    processor.setPluginPresetPath ("/presets/Before.kxdpreset");
    const auto changedContent = test_support::laneContent (lanes());
    processor.initializePresetWithUndo();
    EXPECT_EQ (test_support::laneContent (lanes()), initialContent);
    EXPECT_TRUE (processor.getPluginPresetPath().isEmpty());
    EXPECT_EQ (processor.getEditingMode(), 1);
    EXPECT_EQ (steps(), juce::StringArray ("Initialize Preset"));
    ASSERT_TRUE (undoManager().undo());
    EXPECT_EQ (test_support::laneContent (lanes()), changedContent);
    EXPECT_EQ (processor.getPluginPresetPath(), juce::String ("/presets/Before.kxdpreset"));
}

TEST_F (CurvePresetLoad, ALaneMadeAfterAnUndoneInitialisationKeepsEverySlotOnItsOwnLane)
{
    using plugin_core::AutomationSlot;
    auto& controller = processor.getController();
    // Setup: add a lane after lane 0 (it gets id 10), remove lane 2, then initialise and undo.
    // This leaves lane id 10 back at index 1 with its automation slot bound again.
    controller.addLane (0);
    controller.removeLane (2);
    processor.initializePresetWithUndo();
    ASSERT_TRUE (undoManager().undo());

    // The lane with id 10 sits at index 1; its amount slot must stay with it when a copy of lane 0
    // pushes it to index 2.
    auto* followed = processor.getAutomationSlot (AutomationSlot::amount, 0);
    for (int i = 0; i < AutomationSlot::slotsPerKind; ++i)
        if (auto* slot = processor.getAutomationSlot (AutomationSlot::amount, i);
            slot->getBoundLane() == &lanes().lanes[1])
            followed = slot;
    ASSERT_EQ (followed->getBoundLane(), &lanes().lanes[1]);
    ASSERT_EQ (followed->getLaneId(), 10);

    // The new lane gets id 11 at index 1, pushing id 10 to index 2. The slot must now point at
    // lanes[2], and its name follows the new index.
    controller.addLane (0);
    std::vector<int> ids;
    for (int i = 0; i < lanes().numLanes.load(); ++i)
        ids.push_back (lanes().lanes[(size_t) i].laneId);
    EXPECT_EQ (ids, (std::vector<int> { 0, 11, 10, 2, 3, 4, 5, 6, 7, 8, 9 }));
    EXPECT_EQ (followed->getBoundLane(), &lanes().lanes[2]);
    EXPECT_EQ (followed->getName (100), "Lane 02 Amount");
}

TEST_F (CurvePresetLoad, SavingACurveStoresTheMixOfTheCurrentMode)
{
    auto& mixer = lanes();
    // Two lanes get different drawn curves, so each mixer mode produces a distinct mix to compare
    // against.
    mixer.setLaneCurve (0, driveCurve (1.5));
    mixer.setLaneCurve (1, driveCurve (6.0));
    mixer.lanes[0].contentType = mixer.lanes[1].contentType = ContentType::Drawn;
    Gui::saveArtistName ("Ann");
    setPlain ("morph", 0.4f);

    auto& library = processor.getTransferFunctionPresetManager();
    for (const auto mode : { MixerMode::Scan, MixerMode::Series })
    {
        // For each mode, the saved table must match render_test::mixOf for the current mixer
        // state, and the artist saved through Gui::saveArtistName must be stored in the file
        // metadata.
        processor.setMixerMode (mode);
        const auto file =
            library.getUserFolder().getChildFile (mode == MixerMode::Scan ? "Scan.tfunc" : "Series.tfunc");
        ASSERT_TRUE (library.savePreset (file));
        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.loadFileAsData (bytes));
        const auto decoded =
            Service::decodeTransferFunctionPreset (bytes.getData(), (int) bytes.getSize(), 16384);
        ASSERT_TRUE (decoded.ok) << decoded.error;
        EXPECT_LT (largestDifference (decoded.table, render_test::mixOf (mixer)), storedPrecision);
        EXPECT_EQ (
            Service::readTransferFunctionPresetMetadata (bytes.getData(), (int) bytes.getSize()).artist,
            juce::String ("Ann"));
    }
}

TEST_F (CurvePresetLoad, SettingTheCurrentFileTouchesOnlyItsPaths)
{
    const auto file = writeFile ("Named.tfunc", curvePresetBytes (driveCurve (2.0)));
    // A file that does not exist leaves the plugin preset path empty.
    processor.setCurrentPresetFile (file.getSiblingFile ("missing.tfunc"));
    EXPECT_TRUE (processor.getPluginPresetPath().isEmpty());

    // An existing file sets lane 0's source path, the controller path and the plugin preset path,
    // but records no undo step.
    processor.setCurrentPresetFile (file);
    EXPECT_EQ (juce::String (lanes().lanes[0].presetSourcePath), file.getFullPathName());
    EXPECT_EQ (processor.getController().getCurrentPresetPath(), file.getFullPathName());
    EXPECT_EQ (processor.getPluginPresetPath(), file.getFullPathName());
    EXPECT_TRUE (steps().isEmpty());
}
