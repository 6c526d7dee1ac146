/*
 * Saves patches to preset bytes and loads them back through the processor. Bytes come from
 * savedPreset or a file and reach loadPluginPresetWithUndo through load. The tests then read the
 * lanes, parameters, settings, undo history, current preset path and the stateRestoredCalls and
 * mixerModesAnnounced counters. Saving is checked for the metadata it writes. Loading is checked
 * for one named undo step, refusal of damaged bytes, a locked oversampling choice, rebinding of
 * automation slots and impulse responses brought back from embedded bytes or a factory key. Where
 * steps or calls are counted, the history is cleared and the counters reset first, so only the
 * load under test shows.
 */
#include "RenderTestSupport.h"
#include "formats/PresetMetadata.h"
#include "plugin/FullPatchPreset.h"
#include "plugin/ImpulseResponseEmbedding.h"
#include "services/ArtistSettings.h"
#include "services/presets/PresetManager.h"
#include "support/FullPatchFixture.h"
#include "support/PresetProcessorFixture.h"
#include "support/WavFiles.h"

#include <gtest/gtest.h>

using test_support::driveCurve;
using MixerMode = dsp_core::LaneMixer::MixerMode;
using AutomationKind = plugin_core::AutomationSlot::Kind;

namespace
{
// Reads the whole file into a block, which the tests pass to load or to the metadata and
// deserialize readers.
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

// Reads only the metadata of preset bytes and leaves the processor untouched.
plugin_preset::PresetMetadata metadataOf (const juce::MemoryBlock& bytes)
{
    return plugin_preset::readMetadata (bytes.getData(), bytes.getSize());
}

// Combines gtest with the preset processor fixture, which supplies the processor, lanes, parameter
// access and undo manager, and adds helpers to build a distinct patch and load bytes.
struct FullPatchLoad : ::testing::Test, test_support::PresetProcessorFixture
{
    // A patch unlike the initial one in lanes, mode, parameters and every setting.
    void makeDistinctPatch()
    {
        auto& mixer = lanes();
        mixer.setLaneCurve (1, driveCurve (3.0));
        mixer.lanes[1].contentType = dsp_core::LaneMixer::ContentType::Drawn;
        mixer.lanes[1].customName = "Crunch";
        mixer.setLaneAmplitude (1, 0.7);
        // Removing lane 9 makes the patch differ in lane structure as well as in values, so a load
        // must rebuild the lanes.
        mixer.removeLane (9);
        processor.setMixerMode (MixerMode::Series);
        setPlain ("inputGain", 6.0f);
        auto& settings = processor.getSettings();
        settings.dcBlockingEnabled = false;
        settings.overflowMode = 2;
        settings.autoNormalizeEnabled = true;
        settings.oversamplingIndex = 2;
    }

    // The preset of a distinct patch; the instance is then back in its initial state, with
    // `presetPath` as the current preset and an empty history.
    juce::MemoryBlock distinctPresetThenInitialState (const juce::String& presetPath)
    {
        makeDistinctPatch();
        auto bytes = savedPreset();
        processor.initializePresetWithUndo();
        processor.setPluginPresetPath (presetPath);
        undoManager().clearUndoHistory();
        return bytes;
    }

    // Returns the names of the undo steps, so a test can compare the whole history in one check.
    juce::StringArray steps() { return undoManager().getUndoDescriptions(); }

    // An empty file names no file on disk. In that case the name argument, when given, labels the
    // undo step, as the browser item test shows.
    void load (const juce::MemoryBlock& bytes, const juce::File& file = {}, const juce::String& name = {})
    {
        processor.loadPluginPresetWithUndo (bytes.getData(), (int) bytes.getSize(), file, name);
    }
};
} // namespace

TEST_F (FullPatchLoad, SavingTakesTheArtistAndTheTextsOfTheCurrentAndTheOverwrittenPreset)
{
    Gui::saveArtistName ("Ada");
    // A first save takes the artist from the saved artist name, leaves description and tags empty
    // and stamps createdAt within 60 000 ms of now.
    const auto fresh = metadataOf (savedPreset());
    EXPECT_EQ (fresh.artist, juce::String ("Ada"));
    EXPECT_TRUE (fresh.description.isEmpty() && fresh.tags.isEmpty());
    EXPECT_LT (std::abs (juce::Time::fromISO8601 (fresh.createdAt).toMilliseconds()
                         - juce::Time::currentTimeMillis()),
               (juce::int64) 60'000);

    // Writes a preset with artist Bo, its own description and tags and a fixed creation time, then
    // makes it the current preset.
    const auto current =
        plugin_preset::serialize (lanes(), processor.getParameterTree(), processor.getSettings(), "Bo",
                                  "Warm tape", "tape,soft", "2020-01-02T03:04:05.000Z", {});
    const auto currentFile = writeFile ("Warm.kxdpreset", current.data);
    processor.setPluginPresetPath (currentFile.getFullPathName());

    // A new file borrows the current preset's texts but gets its own creation time...
    const auto copy = metadataOf (savedPreset (currentFile.getSiblingFile ("Copy.kxdpreset")));
    // The artist is Ada, not Bo: it comes from the saved artist name at each save, while
    // description and tags come from the current preset.
    EXPECT_EQ (copy.artist, juce::String ("Ada"));
    EXPECT_EQ (copy.description, juce::String ("Warm tape"));
    EXPECT_EQ (copy.tags, juce::String ("tape,soft"));
    EXPECT_NE (copy.createdAt, juce::String ("2020-01-02T03:04:05.000Z"));
    EXPECT_TRUE (copy.name.isEmpty());

    // ...while overwriting a preset keeps the one it had.
    EXPECT_EQ (metadataOf (savedPreset (currentFile)).createdAt, juce::String ("2020-01-02T03:04:05.000Z"));
}

TEST_F (FullPatchLoad, ALoadIsOneNamedStepThatUndoAndRedoWalk)
{
    makeDistinctPatch();
    // The patch's lanes are captured before the reset so the loaded lanes can be compared with
    // them.
    const auto patchLanes = lanes().toValueTree();
    const auto file = writeFile ("Crunch.kxdpreset", savedPreset());

    processor.initializePresetWithUndo();
    // Blend differs from the Series mode in the preset, so undo has a distinct mode to return to.
    processor.setMixerMode (MixerMode::Blend);
    const auto initialContent = test_support::laneContent (lanes());
    undoManager().clearUndoHistory();
    // The counters are reset so that only the notifications of this one load are counted.
    stateRestoredCalls = 0;
    mixerModesAnnounced.clear();

    load (bytesOf (file), file);
    EXPECT_TRUE (lanes().toValueTree().isEquivalentTo (patchLanes));
    const auto patchContent = test_support::laneContent (lanes());
    EXPECT_EQ (lanes().mixerMode.load(), MixerMode::Series);
    EXPECT_FLOAT_EQ (plainValue ("inputGain"), 6.0f);
    const auto& settings = processor.getSettings();
    EXPECT_FALSE (settings.dcBlockingEnabled.load());
    EXPECT_EQ (settings.overflowMode.load(), 2);
    EXPECT_EQ (lanes().edgeMode.load(), dsp_core::LaneMixer::EdgeMode::LinearExtrapolate);
    EXPECT_TRUE (settings.autoNormalizeEnabled.load());
    // Auto gain is enabled because the loaded autoNormalizeEnabled setting is true.
    EXPECT_TRUE (processor.getAutoGainState().enabled.load());
    EXPECT_EQ (settings.oversamplingIndex.load(), 2);
    EXPECT_EQ (processor.getPluginPresetPath(), file.getFullPathName());
    // The single step is named after the file, Crunch.kxdpreset giving Crunch.
    EXPECT_EQ (steps(), juce::StringArray ("Load Plugin Preset: Crunch"));
    EXPECT_EQ (stateRestoredCalls, 1);
    ASSERT_FALSE (mixerModesAnnounced.empty());
    EXPECT_EQ (mixerModesAnnounced.back(), (int) MixerMode::Series);

    // Undo must restore the lane content, the Blend mode, DC blocking and the empty path from
    // before the load.
    ASSERT_TRUE (undoManager().undo());
    EXPECT_EQ (test_support::laneContent (lanes()), initialContent);
    EXPECT_EQ (lanes().mixerMode.load(), MixerMode::Blend);
    EXPECT_TRUE (processor.getSettings().dcBlockingEnabled.load());
    EXPECT_TRUE (processor.getPluginPresetPath().isEmpty());

    // Redo applies the same lanes and path again.
    ASSERT_TRUE (undoManager().redo());
    EXPECT_EQ (test_support::laneContent (lanes()), patchContent);
    EXPECT_EQ (processor.getPluginPresetPath(), file.getFullPathName());
}

TEST_F (FullPatchLoad, ThePublishedTableIsTheMixOfTheLoadedLanes)
{
    makeDistinctPatch();
    const auto bytes = savedPreset();
    processor.initializePresetWithUndo();
    // This check runs on the initial patch first, so the later check shows whether the load, in
    // Series mode, republished the table from its own lanes.
    ASSERT_TRUE (render_test::publishedTableFollowsTheLanes (processor.getTransferFunction()));

    load (bytes, {}, "Crunch");
    EXPECT_EQ (lanes().mixerMode.load(), MixerMode::Series);
    EXPECT_TRUE (render_test::publishedTableFollowsTheLanes (processor.getTransferFunction()));
}

TEST_F (FullPatchLoad, DamagedBytesChangeNothing)
{
    // The valid bytes come from a distinct patch, and Current is set as the path so that a refused
    // load can be seen to keep it.
    const auto good = distinctPresetThenInitialState ("/presets/Current.kxdpreset");
    stateRestoredCalls = 0;
    const auto lanesBefore = lanes().toValueTree();
    const auto parametersBefore = processor.getParameterTree().copyState();

    // A readable tree without its LaneMixer child is well formed but lacks the lanes, and it must
    // still be refused.
    juce::ValueTree noLanes = juce::ValueTree::readFromData (good.getData(), good.getSize());
    noLanes.removeChild (noLanes.getChildWithName ("LaneMixer"), nullptr);
    juce::MemoryBlock random (4096);
    // Seed 7 makes the random bytes the same on every run.
    juce::Random (7).fillBitsRandomly (random.getData(), random.getSize());
    const std::pair<const char*, juce::MemoryBlock> inputs[] = {
        { "empty", {} },
        { "random", random },
        { "truncated", juce::MemoryBlock (good.getData(), good.getSize() / 2) },
        { "no lanes", test_support::valueTreeBytes (noLanes) },
    };
    for (const auto& [label, bytes] : inputs)
    {
        // A file is passed, so an accepted load would have changed the path to Broken.
        load (bytes, juce::File ("/presets/Broken.kxdpreset"));
        EXPECT_TRUE (lanes().toValueTree().isEquivalentTo (lanesBefore)) << label;
        EXPECT_TRUE (processor.getParameterTree().copyState().isEquivalentTo (parametersBefore)) << label;
        EXPECT_EQ (processor.getPluginPresetPath(), juce::String ("/presets/Current.kxdpreset")) << label;
    }
    // Across all four refused loads, no undo step was recorded and no state-restored notification
    // was sent.
    EXPECT_TRUE (steps().isEmpty());
    EXPECT_EQ (stateRestoredCalls, 0);
}

TEST_F (FullPatchLoad, AnIdenticalPresetRecordsNoStepButStillNotifies)
{
    const auto file = writeFile ("Same.kxdpreset", savedPreset());
    // The first load sets the baseline of steps and calls. The second load of the same bytes is
    // the one checked.
    load (bytesOf (file), file);
    const auto recorded = steps();
    const int callsBefore = stateRestoredCalls;

    load (bytesOf (file), file);
    EXPECT_EQ (steps(), recorded);
    // The notification still arrives once, although nothing changed and no step was added.
    EXPECT_EQ (stateRestoredCalls, callsBefore + 1);
}

TEST_F (FullPatchLoad, ABrowserItemNamesTheStepAndLeavesNoPath)
{
    const auto bytes = distinctPresetThenInitialState ("/presets/Previous.kxdpreset");

    // No file and a name stand for a browser item: the name labels the step, and the current path
    // is cleared.
    load (bytes, {}, "Community Crunch");
    EXPECT_EQ (steps(), juce::StringArray ("Load Plugin Preset: Community Crunch"));
    EXPECT_TRUE (processor.getPluginPresetPath().isEmpty());
    // Undo brings back the path that was current before the load.
    ASSERT_TRUE (undoManager().undo());
    EXPECT_EQ (processor.getPluginPresetPath(), juce::String ("/presets/Previous.kxdpreset"));
}

TEST_F (FullPatchLoad, ALockedOversamplingChoiceIsKept)
{
    // The preset is saved with oversampling index 1. Before each load the current choice is set to
    // 3.
    processor.getSettings().oversamplingIndex = 1;
    const auto bytes = savedPreset();
    for (const bool locked : { true, false })
    {
        // With the lock on, the current 3 survives the load. With it off, the preset's 1 replaces
        // it.
        home.writeLockedOversampling (locked, 3);
        processor.setOversamplingIndex (3);
        load (bytes);
        EXPECT_EQ (processor.getSettings().oversamplingIndex.load(), locked ? 3 : 1) << locked;
    }
}

TEST_F (FullPatchLoad, AmountSlotsAreBoundAfreshWhileDepthSlotsKeepTheirLanes)
{
    // The preset shares the lane ids of the current lanes.
    const auto bytes = savedPreset();
    const int firstLaneId = lanes().lanes[0].laneId;

    // The user's bindings differ from the fresh ones: lane 0 follows slot 7 of every kind.
    for (const auto kind : { AutomationKind::amount, AutomationKind::modulation1 })
    {
        // Freeing slots 0 and 7 and binding slot 7 to lane 0 leaves lane 7 without a slot of this
        // kind.
        processor.getAutomationSlot (kind, 0)->unbind();
        processor.getAutomationSlot (kind, 7)->unbind();
        processor.getAutomationSlot (kind, 7)->bind (lanes().lanes[0],
                                                     PluginAudioProcessor::makeAutomationSlotName (0, kind),
                                                     lanes().structureVersion, lanes().parameterVersion,
                                                     processor.getTransferFunction().getRenderTrigger());
    }

    load (bytes);
    // Amount slots: every lane takes the lowest free one again. Depth slots: lane 0 keeps slot 7,
    // and the lane left without one (lane 7) takes the lowest free slot.
    const auto laneIdOf = [this] (AutomationKind kind, int index)
    {
        // An unbound slot yields -1, which matches no lane id, so a missing binding fails the
        // comparison.
        auto* slot = processor.getAutomationSlot (kind, index);
        return slot->isBound() ? slot->getLaneId() : -1;
    };
    EXPECT_EQ (laneIdOf (AutomationKind::amount, 0), firstLaneId);
    EXPECT_EQ (laneIdOf (AutomationKind::amount, 7), lanes().lanes[7].laneId);
    EXPECT_EQ (laneIdOf (AutomationKind::modulation1, 7), firstLaneId);
    EXPECT_EQ (laneIdOf (AutomationKind::modulation1, 0), lanes().lanes[7].laneId);
}

TEST_F (FullPatchLoad, UserImpulseResponsesComeBackFromTheCacheAndMissingFactoryOnesAreCleared)
{
    // The response sits in the user data folder, so saving puts its bytes into the preset.
    const auto userWav = test_support::writeSilentWav (home.userData().getChildFile ("files/My Room.wav"));
    ASSERT_TRUE (processor.loadImpulseResponseFile (userWav));
    const auto embedded = savedPreset();
    const auto userBytes = bytesOf (userWav);
    userWav.deleteFile(); // the preset must not need the original

    // Clearing the loaded response first means the restored file can only come from the preset.
    ASSERT_TRUE (processor.loadImpulseResponseFile ({}));
    load (embedded);
    const auto cached = processor.getImpulseResponseFile();
    // The restored copy is placed under a folder named by the content hash of its bytes and keeps
    // its original file name.
    EXPECT_EQ (cached,
               plugin_preset::impulseResponseCacheFolder()
                   .getChildFile (plugin_preset::contentHashOf (userBytes.getData(), userBytes.getSize()))
                   .getChildFile ("My Room.wav"));
    EXPECT_EQ (bytesOf (cached), userBytes);

    const auto factoryWav =
        test_support::writeSilentWav (home.factoryImpulseResponses().getChildFile ("Cabinets/4x12.wav"));
    ASSERT_TRUE (processor.loadImpulseResponseFile (factoryWav));
    // A factory response is stored as its path inside the factory folder, with no bytes.
    const auto keyed = savedPreset();
    const auto stored = plugin_preset::deserialize (keyed.getData(), (int) keyed.getSize());
    EXPECT_EQ (stored.impulseResponse.factoryKey, juce::String ("Cabinets/4x12.wav"));
    EXPECT_TRUE (stored.impulseResponse.data.isEmpty());

    factoryWav.deleteFile(); // another machine, without that response
    load (keyed);
    // With the factory file gone, the response is cleared to an empty File.
    EXPECT_EQ (processor.getImpulseResponseFile(), juce::File());
}

TEST_F (FullPatchLoad, TheLibraryHooksSaveLoadAndReadMetadata)
{
    Gui::saveArtistName ("Ada");
    makeDistinctPatch();
    auto& library = processor.getPluginPresetManager();
    const auto file = library.getUserFolder().getChildFile ("Crunch.kxdpreset");
    // The library's save hook writes bytes that deserialize and whose metadata reader returns the
    // artist.
    ASSERT_TRUE (library.savePreset (file));
    const auto saved = bytesOf (file);
    ASSERT_TRUE (plugin_preset::deserialize (saved.getData(), (int) saved.getSize()).ok);
    const auto metadata = library.metadataReader (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (metadata.artist, juce::String ("Ada"));

    processor.initializePresetWithUndo();
    undoManager().clearUndoHistory();
    // Loading through the library records the same single named step and sets both the processor's
    // path and the library's current file.
    ASSERT_TRUE (library.loadPreset (file));
    EXPECT_EQ (steps(), juce::StringArray ("Load Plugin Preset: Crunch"));
    EXPECT_EQ (processor.getPluginPresetPath(), file.getFullPathName());
    EXPECT_EQ (library.getCurrentPresetFile(), file);
}
