/*
 * Tests of building, configuring and tearing down the processor. Each test runs inside a
 * ScopedHome, so preference files, factory impulse responses, preset folders and stored secrets
 * all live in a temporary home. The tests cover default settings and host-facing properties, the
 * starting oversampling factor read from a locked preference, and the natural-order listing of
 * factory impulse responses without looping through symbolic links. They also cover loading and
 * refusing response files, how the curve controller and both preset libraries attach to one
 * instance, sealed storage of the sign-in token, the fixed order of the processing chain, and
 * repeated construction and destruction.
 */
#include "dsp/ContentStore.h"
#include "dsp/LaneMixer.h"
#include "dsp/pipeline/DryWetMixStage.h"
#include "dsp/pipeline/HostInputGuard.h"
#include "dsp/pipeline/OversamplingWrapper.h"
#include "editing/CurveEditorController.h"
#include "plugin/FullPatchPreset.h"
#include "plugin/PluginAudioProcessor.h"
#include "services/community/SecretStore.h"
#include "services/community/ZarvelAuthStore.h"
#include "services/presets/PresetManager.h"
#include "services/presets/TransferFunctionPresetFormat.h"
#include "support/BoundedCall.h"
#include "support/ScopedHome.h"
#include "support/WavFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
using dsp_core::audio_pipeline::AudioPipeline;
using test_support::writeSilentWav;
} // namespace

TEST (ProcessorConstruction, AFreshInstanceHasItsDefaults)
{
    // The home is created before the processor, so the processor reads and creates its folders
    // under the temporary home.
    test_support::ScopedHome home;
    PluginAudioProcessor processor;

    const auto& settings = processor.getSettings();
    EXPECT_EQ (settings.oversamplingIndex, 0);
    EXPECT_TRUE (settings.dcBlockingEnabled);
    EXPECT_EQ (settings.overflowMode, 0);
    EXPECT_FALSE (settings.gainLinkEnabled);
    EXPECT_FALSE (settings.autoNormalizeEnabled);
    EXPECT_EQ (processor.getEditingMode(), 1);
    EXPECT_EQ (processor.getLastSelectedLane(), -1);
    EXPECT_EQ (processor.getEditorWidth(), 0);
    EXPECT_EQ (processor.getEditorHeight(), 0);

    auto& lanes = processor.getTransferFunction().getLaneMixer();
    // numLanes is atomic and holds 10 in a fresh instance.
    EXPECT_EQ (lanes.numLanes.load(), 10);
    // The render thread runs from construction on.
    EXPECT_NE (processor.getTransferFunction().getRenderTrigger(), nullptr);

    EXPECT_EQ (processor.getName(), "Karvex Distortion");
    // The parameter count is the number of host parameters plus the number of automation slots.
    EXPECT_EQ (processor.getParameters().size(),
               PluginAudioProcessor::numHostParameters + PluginAudioProcessor::numAutomationSlots);
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (processor.supportsDoublePrecisionProcessing());
    EXPECT_TRUE (processor.hasEditor());

    // There are two input buses: the main input and a side chain that starts disabled.
    ASSERT_EQ (processor.getBusCount (true), 2);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (true, 1)->getName(), "Sidechain");
    EXPECT_FALSE (processor.getBus (true, 1)->isEnabled());
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);
}

TEST (ProcessorConstruction, TheLockedOversamplingPreferencePicksTheStartingFactor)
{
    struct Case
    {
        bool writeFile, locked;
        int storedIndex, expectedIndex;
    };
    // A locked stored index is clamped to 0..4, so 7 becomes 4 and -3 becomes 0. An unlocked or
    // missing file gives 0.
    const Case cases[] = {
        { false, false, 0, 0 }, // no preferences file
        { true, false, 3, 0 },  // not locked: the stored index is ignored
        { true, true, 2, 2 },   { true, true, 7, 4 }, { true, true, -3, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.locked ? "locked " : "unlocked ") + juce::String (c.storedIndex));
        test_support::ScopedHome home;
        if (c.writeFile)
            home.writeLockedOversampling (c.locked, c.storedIndex);
        // The static check reads the preference file in the current home. It is true only when
        // that file was written as locked.
        EXPECT_EQ (PluginAudioProcessor::isOversamplingLocked(), c.writeFile && c.locked);

        PluginAudioProcessor processor;
        EXPECT_EQ (processor.getSettings().oversamplingIndex, c.expectedIndex);
        processor.prepareToPlay (48000.0, 256);
        // After preparation, both the oversampling stage and the dry path's wrapper use the
        // starting factor.
        EXPECT_EQ (processor.getStages().oversampling->getFactorIndex(), c.expectedIndex);
        EXPECT_EQ (processor.getStages().dryWetMix->getDryWrapper().getFactorIndex(), c.expectedIndex);
    }
}

TEST (ProcessorConstruction, FactoryImpulseResponsesAreListedInNaturalOrderAndTheFirstLoads)
{
    test_support::ScopedHome home;
    test_support::TempFolder folder;
    // sub/c.WAV shows that the listing walks into subfolders and matches the extension without
    // regard to case. notes.txt shows that other files are skipped.
    for (const char* name : { "b.wav", "a10.wav", "a9.wav", "sub/c.WAV" })
        writeSilentWav (folder.file (name));
    folder.writeText ("notes.txt", "not audio");

    const auto files = PluginAudioProcessor::findImpulseResponseFiles (folder.folder);
    juce::StringArray names;
    for (const auto& file : files)
        names.add (file.getRelativePathFrom (folder.folder));
    // a9 comes before a10 because digit runs compare by value, not character by character.
    EXPECT_EQ (names, juce::StringArray ({ "a9.wav", "a10.wav", "b.wav", "sub/c.WAV" }));
    // A folder that does not exist yields an empty list rather than an error.
    EXPECT_TRUE (PluginAudioProcessor::findImpulseResponseFiles (folder.file ("missing")).isEmpty());

    {
        // With nothing in this home's factory folder, the instance starts with no response file.
        PluginAudioProcessor withoutFactoryFiles;
        EXPECT_EQ (withoutFactoryFiles.getImpulseResponseFile(), juce::File());
    }

    // The first factory response loads when an instance is built.
    for (const char* name : { "b.wav", "a10.wav", "a9.wav" })
        writeSilentWav (home.factoryImpulseResponses().getChildFile (name));
    // The instance loads a9.wav, the first file in natural order, not the first file written.
    PluginAudioProcessor processor;
    EXPECT_EQ (processor.getImpulseResponseFile(), home.factoryImpulseResponses().getChildFile ("a9.wav"));
    processor.prepareToPlay (48000.0, 256);
    ASSERT_TRUE (processor.loadImpulseResponseFile (files.getFirst()));
    EXPECT_EQ (processor.getImpulseResponseFile(), files.getFirst());

    // A file the tone stages cannot read keeps the response and path in use.
    const auto broken = folder.writeText ("broken.wav", "RIFF....WAVEjunk");
    // Loading fails and leaves both the loaded response and the reported path unchanged.
    EXPECT_FALSE (processor.loadImpulseResponseFile (broken));
    EXPECT_EQ (processor.getImpulseResponseFile(), files.getFirst());

    // An empty File clears the response and counts as a success.
    EXPECT_TRUE (processor.loadImpulseResponseFile (juce::File()));
    EXPECT_EQ (processor.getImpulseResponseFile(), juce::File());
}

// Symbolic links in the factory folder: every file is listed once, and neither the list nor an
// instance (whose construction a host's plug-in scan waits for) walks round a loop. Two links back
// into the tree made the walk double with every level, for ever.
TEST (ProcessorConstruction, FactoryImpulseResponsesBehindSymbolicLinksAreListedOnce)
{
    struct Link
    {
        const char* at;     // inside the factory folder
        // A target without a marker is used as written, so ".." is resolved relative to the link's
        // own folder.
        const char* target; // "@" stands for the factory folder, "^" for a folder outside it
    };
    struct Case
    {
        const char* what;
        std::vector<Link> links;
        juce::StringArray expected;
    };
    const Case cases[] = {
        { "a link back to the folder", { { "loop", "@" } }, { "a.wav", "sub/b.wav" } },
        { "two links back into the tree", { { "loop", "@" }, { "sub/up", ".." } }, { "a.wav", "sub/b.wav" } },
        { "a link to a file outside",
          { { "outside.wav", "^/real.wav" } },
          { "a.wav", "outside.wav", "sub/b.wav" } },
        // The same folder under two names is one folder: listed once, under its first path.
        { "a link to a sibling folder", { { "sub2", "@/sub" } }, { "a.wav", "sub/b.wav" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        test_support::ScopedHome home;
        test_support::TempFolder outside;
        const auto factory = home.factoryImpulseResponses();
        writeSilentWav (factory.getChildFile ("a.wav"));
        writeSilentWav (factory.getChildFile ("sub/b.wav"));
        writeSilentWav (outside.file ("real.wav"));
        for (const auto& link : c.links)
        {
            // The markers are replaced by the real factory and outside folder paths before the
            // link is made.
            const auto target = juce::String (link.target)
                                    .replace ("@", factory.getFullPathName())
                                    .replace ("^", outside.folder.getFullPathName());
            // symlink returns 0 on success; any other value stops this case.
            ASSERT_EQ (
                ::symlink (target.toRawUTF8(), factory.getChildFile (link.at).getFullPathName().toRawUTF8()),
                0);
        }

        // The results are reached through shared pointers copied into each lambda, so neither
        // lambda refers to this loop's locals.
        auto listed = std::make_shared<juce::StringArray>();
        // returnsWithin bounds the listing at 60 seconds, so a walk that never ends fails the test
        // instead of hanging it.
        ASSERT_TRUE (test_support::returnsWithin (
            std::chrono::seconds (60),
            [factory, listed]
            {
                for (const auto& file : PluginAudioProcessor::findImpulseResponseFiles (factory))
                    listed->add (file.getRelativePathFrom (factory));
            }))
            << "the list never came back";
        // Comparing joined strings shows the whole listing, with its order, in a failure message.
        EXPECT_EQ (listed->joinIntoString (" "), c.expected.joinIntoString (" "));

        auto loaded = std::make_shared<juce::File>();
        ASSERT_TRUE (test_support::returnsWithin (std::chrono::seconds (60),
                                                  [loaded]
                                                  {
                                                      PluginAudioProcessor processor;
                                                      *loaded = processor.getImpulseResponseFile();
                                                  }))
            << "the instance was never built";
        // Even with the links in place, constructing an instance finishes and loads a.wav.
        EXPECT_EQ (*loaded, factory.getChildFile ("a.wav"));
    }
}

// An instance looks only as far into the factory folder as the first file needs; what it loads is
// still the first file of the whole list.
TEST (ProcessorConstruction, TheInstanceLoadsTheFirstFactoryResponseOfTheList)
{
    struct Case
    {
        const char* what;
        juce::StringArray wavs;
        const char* expected;
    };
    // Each case compares the list's first file and the instance's loaded file against the same
    // expected path.
    const Case cases[] = {
        { "a folder sorting before the files", { "b.wav", "a/x.wav" }, "a/x.wav" },
        { "folders without responses come first", { "b.wav", "c/a.wav", "a/notes.txt" }, "b.wav" },
        { "digit runs by value", { "cab10.wav", "cab9/x.wav" }, "cab9/x.wav" },
        { "folders equal but for case", { "A/z.wav", "a/b.wav" }, "a/b.wav" },
        { "a FIFO is no response", { "0.wav|fifo", "1.wav" }, "1.wav" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        test_support::ScopedHome home;
        const auto factory = home.factoryImpulseResponses();
        for (const auto& entry : c.wavs)
        {
            // The path is the text before "|". A "|fifo" suffix asks for a FIFO at that path
            // instead of a regular file.
            const auto file = factory.getChildFile (entry.upToFirstOccurrenceOf ("|", false, false));
            file.getParentDirectory().createDirectory();
            // Entries become a FIFO, a silent WAV or a plain text file, depending on their ending.
            if (entry.endsWith ("|fifo"))
                ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
            else if (entry.endsWith (".wav"))
                writeSilentWav (file);
            else
                file.replaceWithText ("not audio");
        }
        const auto files = PluginAudioProcessor::findImpulseResponseFiles (factory);
        ASSERT_FALSE (files.isEmpty());
        // The expected first file of the full list must match what the instance loads at 572.
        EXPECT_EQ (files.getFirst(), factory.getChildFile (c.expected));
        PluginAudioProcessor processor;
        EXPECT_EQ (processor.getImpulseResponseFile(), factory.getChildFile (c.expected));
    }
}

TEST (ProcessorConstruction, TheControllerAndBothPresetLibrariesServeThisInstance)
{
    test_support::ScopedHome home;
    PluginAudioProcessor processor;

    auto& controller = processor.getController();
    // The controller works on this instance's lane mixer, undo manager and content store, not on
    // copies of its own.
    EXPECT_EQ (&controller.getLaneModel(), &processor.getTransferFunction().getLaneMixer());
    EXPECT_EQ (controller.getUndoManager(), &processor.getUndoManager());
    EXPECT_EQ (&controller.getContentStore(), &processor.getContentStore());

    // A curve edit becomes a named step on the instance's one undo manager.
    controller.applyChangeWithUndo (
        "Quieter Lane", [&] { processor.getTransferFunction().getLaneMixer().setLaneAmplitude (0, 0.25); });
    EXPECT_TRUE (processor.getUndoManager().canUndo());
    EXPECT_EQ (processor.getUndoManager().getUndoDescription(), "Quieter Lane");

    struct Library
    {
        Service::PresetManager& manager;
        const char* extension;
        const char* folder;
    };
    // The curve library and the full-patch library differ only in their file extension and folder
    // name.
    const Library libraries[] = {
        { processor.getTransferFunctionPresetManager(), "tfunc", "Transfer Functions" },
        { processor.getPluginPresetManager(), "kxdpreset", "Karvex Distortion" },
    };
    for (const auto& library : libraries)
    {
        SCOPED_TRACE (library.extension);
        EXPECT_EQ (library.manager.getExtension(), library.extension);
        // The user folder sits under the maker folder and exists once an instance has been built.
        EXPECT_EQ (library.manager.getUserFolder(), home.makerFolder().getChildFile (library.folder));
        EXPECT_TRUE (library.manager.getUserFolder().isDirectory());
        // The factory folder sits under a fixed maker folder inside the all-users data folder.
        EXPECT_EQ (library.manager.getFactoryFolder(),
                   home.allUsersData().getChildFile ("Zarvel Instruments").getChildFile (library.folder));
    }
    // Only the full-patch library is checked for a metadata reader here.
    EXPECT_TRUE (processor.getPluginPresetManager().metadataReader != nullptr);

    // Each library reads its current preset from its owner: the controller for curves, the
    // processor for full patches (none yet in a fresh instance).
    test_support::TempFolder presets;
    const char bytes[] = "preset bytes";
    const auto curve = presets.writeBytes ("Warm.tfunc", bytes, sizeof (bytes));
    // The curve library takes its current file from the path set on the controller.
    controller.setCurrentPresetPath (curve.getFullPathName());
    EXPECT_EQ (processor.getTransferFunctionPresetManager().getCurrentPresetFile(), curve);
    EXPECT_EQ (processor.getPluginPresetManager().getCurrentPresetFile(), juce::File());

    // Each library saves what this instance makes: a curve preset or a full patch.
    const auto savedCurve = presets.file ("Saved.tfunc");
    // The file saved by the curve library must decode as a curve preset.
    ASSERT_TRUE (processor.getTransferFunctionPresetManager().savePreset (savedCurve));
    juce::MemoryBlock curveBytes;
    ASSERT_TRUE (savedCurve.loadFileAsData (curveBytes));
    EXPECT_TRUE (
        Service::decodeTransferFunctionPreset (curveBytes.getData(), (int) curveBytes.getSize(), 16384).ok);

    const auto patch = presets.file ("Bass.kxdpreset");
    ASSERT_TRUE (processor.getPluginPresetManager().savePreset (patch));
    juce::MemoryBlock patchBytes;
    ASSERT_TRUE (patch.loadFileAsData (patchBytes));
    // The file saved by the full-patch library must deserialize as a full patch.
    EXPECT_TRUE (plugin_preset::deserialize (patchBytes.getData(), (int) patchBytes.getSize()).ok);
}

TEST (ProcessorConstruction, TheSignInIsKeptSealedInTheUsersSecretStoreAcrossInstances)
{
    test_support::ScopedHome home;
    {
        PluginAudioProcessor first;
        EXPECT_FALSE (first.getAuthStore().hasRefreshToken());
        // The first instance stores the token, and is destroyed before the file is inspected.
        ASSERT_TRUE (first.getAuthStore().setRefreshToken ("refresh-token-1"));
    }

    // The secret lives in this user's maker folder, and not as clear text.
    const auto secret = Service::secretFileForKey (home.makerFolder().getChildFile ("secrets"),
                                                   Service::ZarvelAuthStore::refreshTokenKey);
    // secretFileForKey maps the token's key to its file under the secrets folder.
    ASSERT_TRUE (secret.existsAsFile());
    juce::MemoryBlock bytes;
    ASSERT_TRUE (secret.loadFileAsData (bytes));
    // The stored bytes must not contain the token as plain text.
    EXPECT_FALSE (bytes.toString().contains ("refresh-token-1"));

    PluginAudioProcessor second;
    // A new instance in the same home reads back the token stored by the first.
    EXPECT_EQ (second.getAuthStore().getRefreshToken(), "refresh-token-1");
}

TEST (ProcessorPipeline, TheChainIsAssembledInItsFixedOrderAndEveryStageIsFound)
{
    test_support::ScopedHome home;
    PluginAudioProcessor processor;
    auto& top = processor.getPipeline();

    // The root pipeline holds one stage, a guard around the dry/wet mix stage.
    ASSERT_EQ (top.getNumStages(), 1);
    const auto& stages = processor.getStages();
    // The host's rates and samples are checked once at the root, before the dry/wet split.
    auto* guard = dynamic_cast<dsp_core::audio_pipeline::HostInputGuard*> (top.findStage ("stage_0"));
    ASSERT_NE (guard, nullptr);
    EXPECT_EQ (&guard->getChain(), stages.dryWetMix);

    // The wet side of the mix is the main pipeline.
    auto* main = dynamic_cast<AudioPipeline*> (&stages.dryWetMix->getWetStage());
    ASSERT_NE (main, nullptr);
    const char* mainOrder[] = { "inputGain",    "modulator1", "modulator2", "tonePre",    "autoSquash",
                                "oversampling", "tonePost",   "dcBlock",    "outputGain", "autoRestore" };
    // findStage returns the stage at each expected position, which checks both the names and the
    // order of the main chain.
    ASSERT_EQ (main->getNumStages(), (int) std::size (mainOrder));
    for (int i = 0; i < main->getNumStages(); ++i)
        EXPECT_EQ (main->findStage (mainOrder[i]), main->getStage (i)) << mainOrder[i];

    // Inside the oversampling stage is a section of four stages, of which signalRangeTap has no
    // cached pointer.
    auto* section = dynamic_cast<AudioPipeline*> (&stages.oversampling->getInnerStage());
    ASSERT_NE (section, nullptr);
    const char* sectionOrder[] = { "bias", "signalRangeTap", "surge", "hysteresis" };
    ASSERT_EQ (section->getNumStages(), (int) std::size (sectionOrder));
    for (int i = 0; i < section->getNumStages(); ++i)
        EXPECT_EQ (section->findStage (sectionOrder[i]), section->getStage (i)) << sectionOrder[i];

    using Stage = dsp_core::audio_pipeline::AudioProcessingStage;
    // Each cached stage pointer must be non-null and must be the same stage that the main pipeline
    // finds under its key.
    const std::pair<const char*, const Stage*> cached[] = {
        { "oversampling", stages.oversampling },
        { "inputGain", (const Stage*) stages.inputGain },
        { "outputGain", (const Stage*) stages.outputGain },
        { "dcBlock", (const Stage*) stages.dcBlock },
        { "tonePre", (const Stage*) stages.tonePre },
        { "tonePost", (const Stage*) stages.tonePost },
        { "autoSquash", (const Stage*) stages.autoSquash },
        { "autoRestore", (const Stage*) stages.autoRestore },
        { "modulator1", (const Stage*) stages.modulator[0] },
        { "modulator2", (const Stage*) stages.modulator[1] },
    };
    for (const auto& [key, stage] : cached)
    {
        EXPECT_NE (stage, nullptr) << key;
        EXPECT_EQ (main->findStage (key), stage) << key;
    }
    // The cached section pointers are looked up in the inner section, not in the main pipeline.
    const std::pair<const char*, const Stage*> inSection[] = {
        { "bias", (const Stage*) stages.bias },
        { "surge", (const Stage*) stages.surge },
        { "hysteresis", (const Stage*) stages.hysteresis },
    };
    for (const auto& [key, stage] : inSection)
    {
        EXPECT_NE (stage, nullptr) << key;
        EXPECT_EQ (section->findStage (key), stage) << key;
    }
}

TEST (ProcessorConstruction, InstancesAreBuiltRunAndTornDownRepeatedly)
{
    test_support::ScopedHome home;
    juce::AudioBuffer<float> buffer (2, 256);
    // Twenty instances run one after another, reusing a single buffer. The input's phase shifts
    // with each instance.
    for (int instance = 0; instance < 20; ++instance)
    {
        auto processor = std::make_unique<PluginAudioProcessor>();
        processor->prepareToPlay (48000.0, 256);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                buffer.setSample (ch, i, 0.5f * std::sin (0.05f * (float) (i + instance)));
        juce::MidiBuffer midi;
        processor->processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
        // Resources are released before the processor is destroyed, in the order a host would use.
        processor->releaseResources();
        processor.reset();
    }
}
