/*
 * Tests how the plug-in processor saves and restores its state. A chunk is a run of serialised
 * value trees: parameters, settings, the lane mixer and the automation slot mappings. Helpers
 * split a chunk into trees, join trees back into a chunk and compare them, and the fixture's
 * changeEverything moves every part of the state away from its default. Restores done on the
 * test's own thread, which pumps the message loop, apply at once. A restore from another thread
 * applies parameters, settings and slot values at once and posts the lane and binding changes to
 * the message thread, so several tests join the foreign thread and then pump until those changes
 * arrive. Further tests cover legacy and out-of-range fields, unreadable chunks, what listeners
 * hear, and realtime use of the slots' held values.
 */
#include "RenderTestSupport.h"
#include "editing/CurveEditorController.h"
#include "formats/UntrustedValueTreeReader.h"
#include "plugin/PluginAudioProcessor.h"
#include "support/MessagePump.h"
#include "support/ProcessorDriver.h"
#include "support/RealtimeGuard.h"
#include "support/ScopedHome.h"
#include "support/WavFiles.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

namespace
{
using dsp_core::LaneMixer;
using plugin_core::AutomationSlot;

// The four trees of a chunk, read back one after another.
std::vector<juce::ValueTree> treesOf (const juce::MemoryBlock& chunk)
{
    // Reading ends only when the reader returns an invalid tree: at the end of the data, or at the
    // first tree that does not parse, so a cut chunk yields the whole trees before the cut.
    std::vector<juce::ValueTree> trees;
    const auto* next = static_cast<const char*> (chunk.getData());
    size_t remaining = chunk.getSize();
    for (;;)
    {
        size_t used = 0;
        auto tree = plugin_preset::readUntrustedValueTree (next, remaining, used);
        if (!tree.isValid())
            return trees;
        trees.push_back (tree);
        // used is the number of bytes the last tree took, so the next read starts right after it.
        next += used;
        remaining -= used;
    }
}

juce::MemoryBlock chunkOf (const std::vector<juce::ValueTree>& trees)
{
    juce::MemoryBlock chunk;
    // The stream writes into chunk, replacing its contents rather than appending to them.
    juce::MemoryOutputStream out (chunk, false);
    for (const auto& tree : trees)
        tree.writeToStream (out);
    // Flushing trims the block to the bytes actually written; without it the returned copy could
    // keep the extra room the stream grew while writing.
    out.flush();
    return chunk;
}

juce::MemoryBlock stateOf (PluginAudioProcessor& processor)
{
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    return chunk;
}

void restore (PluginAudioProcessor& processor, const juce::MemoryBlock& chunk)
{
    // setStateInformation takes the size as an int.
    processor.setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));
}

// The lanes themselves (count, ids and every lane's content), not the mixing header that
// parameters and settings drive.
juce::String lanesOf (LaneMixer& lanes)
{
    // The header line is "numLanes/nextLaneId", then one line of single-line XML per lane. A fresh
    // processor's header reads "10/10". Comparing these strings compares lane content exactly and
    // prints readably on failure.
    auto tree = lanes.toValueTree();
    juce::String text (tree.getProperty ("numLanes").toString() + "/"
                       + tree.getProperty ("nextLaneId").toString());
    for (const auto& lane : tree)
        text << "\n" << lane.toXmlString (juce::XmlElement::TextFormat().singleLine());
    return text;
}

float parameterValue (PluginAudioProcessor& processor, const juce::String& id)
{
    // The id must name a parameter in the tree, since the returned atomic is read without a check.
    return processor.getParameterTree().getRawParameterValue (id)->load();
}

// Parameter trees equal up to the float rounding of a value that went through its range.
void expectSameParameters (const juce::ValueTree& a, const juce::ValueTree& b)
{
    // Entries are matched by id rather than by position, and values only within 1e-4.
    ASSERT_EQ (a.getNumChildren(), b.getNumChildren());
    for (const auto& entry : a)
    {
        const auto id = entry.getProperty ("id").toString();
        const auto match = b.getChildWithProperty ("id", id);
        ASSERT_TRUE (match.isValid()) << id;
        EXPECT_NEAR ((double) entry.getProperty ("value"), (double) match.getProperty ("value"), 1e-4) << id;
    }
}

class PluginState : public ::testing::Test
{
protected:
    // Short access to the lane mixer behind the processor's transfer function.
    LaneMixer& lanes (PluginAudioProcessor& p) { return p.getTransferFunction().getLaneMixer(); }

    // Holding this lock keeps rendering out while the lanes change structure.
    std::unique_lock<std::mutex> renderLock (PluginAudioProcessor& p) { return p.lockRendering(); }

    // Something of every part of the state away from its default.
    void changeEverything (PluginAudioProcessor& p)
    {
        test_support::setParameter (p, "inputGain", -7.5f);
        test_support::setParameter (p, "bias", 0.25f);
        test_support::setParameter (p, "tonePreType", 3.0f);
        test_support::setParameter (p, "morph", 0.4f);
        p.setOversamplingIndex (2);
        p.getSettings().dcBlockingEnabled = false;
        p.setOverflowMode (OverflowMode::Mirror);
        p.setGainLinkEnabled (true);
        p.setAutoEnabled (true);
        p.setEditorSize (900, 640);
        p.setLastSelectedLane (2);
        p.setPluginPresetPath ("/presets/Warm.kxdpreset");
        // An ASSERT inside a void helper only leaves the helper; the calling test goes on with the
        // rest of the state unchanged.
        ASSERT_TRUE (p.loadImpulseResponseFile (impulse));
        p.setEditingMode (3);
        p.getController().setCurrentPresetPath ("/curves/Fold.tfunc");
        {
            const auto lock = renderLock (p);
            lanes (p).removeLane (1); // ids are no longer their indices
        }
        // Slots are matched to the lanes again after the removal, before the amount slots are
        // moved by hand below.
        p.syncAutomationSlots();
        // Lane indices 0 to 3 get amplitudes 0.1, 0.2, 0.3 and 0.4.
        for (int i = 0; i < 4; ++i)
            lanes (p).setLaneAmplitude (i, 0.1 * (i + 1));
        p.setMixerMode (LaneMixer::MixerMode::Scan);
        // Amount slot 50 takes lane 3 (id 4) over from slot 4, which becomes free.
        auto* moved = p.getAutomationSlot (AutomationSlot::amount, 4);
        moved->unbind();
        auto* taken = p.getAutomationSlot (AutomationSlot::amount, 50);
        taken->bind (lanes (p).lanes[3], "Lane 03 Amount", lanes (p).structureVersion,
                     lanes (p).parameterVersion, p.getTransferFunction().getRenderTrigger());
    }

    // Declaration order matters: the home is set up before the processor is built, and files
    // exists before impulse is written into it.
    test_support::ScopedHome home;
    test_support::TempFolder files { "kxd-state" };
    juce::File impulse = test_support::writeSilentWav (files.file ("cab.wav"));
    PluginAudioProcessor processor;
};
} // namespace

TEST_F (PluginState, ARoundTripRestoresEveryFieldOfTheFourTrees)
{
    changeEverything (processor);
    const auto saved = stateOf (processor);
    const auto savedTrees = treesOf (saved);
    // A full save is exactly four trees, in this fixed order.
    ASSERT_EQ (savedTrees.size(), 4u);
    EXPECT_TRUE (savedTrees[0].hasType ("PARAMETERS"));
    EXPECT_TRUE (savedTrees[1].hasType ("PluginSettings"));
    // The legacy softClipping field is never written by a new save.
    EXPECT_FALSE (savedTrees[1].hasProperty ("softClipping"));
    EXPECT_TRUE (savedTrees[2].hasType ("LaneMixer"));
    EXPECT_EQ ((int) savedTrees[2].getProperty ("editingMode"), 3);
    EXPECT_EQ (savedTrees[2].getProperty ("currentPresetPath").toString(), "/curves/Fold.tfunc");
    EXPECT_TRUE (savedTrees[3].hasType ("AutomationMappings"));
    // Ten default lanes less the one removed by changeEverything gives nine lanes, each with one
    // slot of each of the four kinds: 36 entries, since slot 50 took over lane 3's amount from
    // slot 4 rather than adding one.
    EXPECT_EQ (savedTrees[3].getNumChildren(), 4 * 9); // nine lanes, one slot of each kind

    int restoredCalls = 0;
    PluginAudioProcessor fresh;
    fresh.onStateRestored = [&] { ++restoredCalls; };
    restore (fresh, saved);
    // A restore made on this thread must report completion exactly once.
    EXPECT_EQ (restoredCalls, 1);

    const auto again = treesOf (stateOf (fresh));
    ASSERT_EQ (again.size(), 4u);
    // Parameters go through their ranges and are compared with a tolerance; the other three trees
    // must come back exactly equivalent.
    expectSameParameters (savedTrees[0], again[0]);
    EXPECT_TRUE (savedTrees[1].isEquivalentTo (again[1])) << again[1].toXmlString();
    EXPECT_TRUE (savedTrees[2].isEquivalentTo (again[2]));
    EXPECT_TRUE (savedTrees[3].isEquivalentTo (again[3])) << again[3].toXmlString();

    // And as the processor sees it.
    EXPECT_EQ (fresh.getSettings().oversamplingIndex.load(), 2);
    EXPECT_TRUE (lanes (fresh).edgeMode.load() == LaneMixer::EdgeMode::Mirror);
    EXPECT_TRUE (fresh.getAutoGainState().enabled.load());
    EXPECT_EQ (fresh.getImpulseResponseFile(), impulse);
    EXPECT_EQ (fresh.getController().selectedLaneIndex(), 2);
    EXPECT_EQ (fresh.getController().getCurrentPresetPath(), "/curves/Fold.tfunc");
    EXPECT_EQ (lanes (fresh).mixerMode.load(), LaneMixer::MixerMode::Scan);
    EXPECT_DOUBLE_EQ (lanes (fresh).morphPosition.load(), parameterValue (fresh, "morph"));
    // The hand-made binding survives: amount slot 50 points at lane index 3, and slot 4 stays
    // free.
    auto* slot = fresh.getAutomationSlot (AutomationSlot::amount, 50);
    ASSERT_TRUE (slot->isBound());
    EXPECT_EQ (slot->getBoundLane(), &lanes (fresh).lanes[3]);
    EXPECT_EQ (slot->getName (100), "Lane 03 Amount");
    EXPECT_FALSE (fresh.getAutomationSlot (AutomationSlot::amount, 4)->isBound());
    EXPECT_NEAR (fresh.getGainLinkSum(), processor.getGainLinkSum(), 1e-6);
}

TEST_F (PluginState, OlderAndOutOfRangeSettingsAreReadAsTheirNearestMeaning)
{
    const auto base = treesOf (stateOf (processor));
    struct Case
    {
        const char* name;
        std::function<void (juce::ValueTree& settings)> edit;
        // Expected oversampling index and overflow mode after restoring the edited settings tree.
        int oversampling, overflow;
    };
    const Case cases[] = {
        { "softClipping false",
          [] (auto& s)
          {
              s.removeProperty ("overflowMode", nullptr);
              s.setProperty ("softClipping", false, nullptr);
          },
          0, 0 },
        { "softClipping true",
          [] (auto& s)
          {
              s.removeProperty ("overflowMode", nullptr);
              s.setProperty ("softClipping", true, nullptr);
          },
          0, 1 },
        { "neither", [] (auto& s) { s.removeProperty ("overflowMode", nullptr); }, 0, 1 },
        { "overflow 9", [] (auto& s) { s.setProperty ("overflowMode", 9, nullptr); }, 0, 4 },
        { "oversampling 9", [] (auto& s) { s.setProperty ("oversampling", 9, nullptr); }, 4, 0 },
        { "oversampling -3", [] (auto& s) { s.setProperty ("oversampling", -3, nullptr); }, 0, 0 },
        { "oversampling as text", [] (auto& s) { s.setProperty ("oversampling", "lots", nullptr); }, 0, 0 },
        { "oversampling NaN", [] (auto& s) { s.setProperty ("oversampling", std::nan (""), nullptr); }, 0,
          0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case starts from the same non-default values rather than from whatever the previous
        // case left.
        processor.setOversamplingIndex (3);
        processor.setOverflowMode (OverflowMode::Mirror);
        auto trees = base;
        // Copying a juce::ValueTree shares its data, so the settings tree is deep-copied first;
        // otherwise each edit would also change base and leak into the later cases.
        trees[1] = base[1].createCopy();
        c.edit (trees[1]);
        // Trees 0, 2 and 3 still share base's data and are only read by the restore.
        restore (processor, chunkOf (trees));
        EXPECT_EQ (processor.getSettings().oversamplingIndex.load(), c.oversampling);
        EXPECT_EQ (processor.getSettings().overflowMode.load(), c.overflow);
        // softKnee is on only when the overflow mode read is 1, which the legacy softClipping true
        // and the missing field both give.
        EXPECT_EQ (lanes (processor).softKnee.load(), c.overflow == 1);
    }
}

TEST_F (PluginState, MappingsThatFitNoSlotOrLaneAreDroppedAndTheirLanesGetFreeSlots)
{
    auto trees = treesOf (stateOf (processor));
    juce::ValueTree mappings ("AutomationMappings");
    // A kind of 0 is left out of the entry, testing that a missing kind reads as amount.
    auto addSlot = [&mappings] (int index, int laneId, int kind)
    {
        juce::ValueTree entry ("Slot");
        entry.setProperty ("index", index, nullptr);
        entry.setProperty ("laneId", laneId, nullptr);
        if (kind != 0)
            entry.setProperty ("kind", kind, nullptr);
        mappings.appendChild (entry, nullptr);
    };
    const int lane0 = lanes (processor).lanes[0].laneId;
    const int lane1 = lanes (processor).lanes[1].laneId;
    addSlot (100, lane0, 0); // no such slot
    addSlot (7, 12345, 0);   // no such lane
    addSlot (60, lane1, 0);  // a slot of its own choosing
    addSlot (61, lane1, 9);  // an unknown kind counts as amount: rebinds slot 61 of the amounts
    addSlot (5, lane0, 3);   // morph depth
    // The mappings tree is replaced whole, so these five entries are all the restore gets.
    trees[3] = mappings;
    restore (processor, chunkOf (trees));

    auto boundLane = [this] (AutomationSlot::Kind kind, int index)
    {
        const auto* lane = processor.getAutomationSlot (kind, index)->getBoundLane();
        // Gives the bound lane's index by pointer difference from lanes[0], or -1 for a free slot.
        return lane == nullptr ? -1 : static_cast<int> (lane - &lanes (processor).lanes[0]);
    };
    EXPECT_EQ (boundLane (AutomationSlot::amount, 60), 1);
    EXPECT_EQ (boundLane (AutomationSlot::amount, 61), 1);
    EXPECT_EQ (boundLane (AutomationSlot::morphDepth, 5), 0);
    // Every other lane got the lowest free slot of each kind, in lane order.
    EXPECT_EQ (boundLane (AutomationSlot::amount, 0), 0);
    EXPECT_EQ (boundLane (AutomationSlot::amount, 1), 2);
    EXPECT_EQ (boundLane (AutomationSlot::amount, 7), 8);
    // Lane 0 already holds morph-depth slot 5, so lane 1 takes the lowest free one, 0.
    EXPECT_EQ (boundLane (AutomationSlot::morphDepth, 0), 1);
    EXPECT_EQ (boundLane (AutomationSlot::amount, 8), 9);
    EXPECT_EQ (boundLane (AutomationSlot::amount, 9), -1);
    // No modulation-1 entries were given, so lane i simply gets slot i.
    EXPECT_EQ (boundLane (AutomationSlot::modulation1, 9), 9);
}

TEST_F (PluginState, TwoTreesRestoreParametersAndSettingsAndKeepTheLanes)
{
    changeEverything (processor);
    const auto saved = treesOf (stateOf (processor));
    PluginAudioProcessor other;
    const auto lanesBefore = lanesOf (lanes (other));
    // Only the first two trees: no lane mixer or mapping tree follows them.
    restore (other, chunkOf ({ saved[0], saved[1] }));
    EXPECT_FLOAT_EQ (parameterValue (other, "bias"), 0.25f);
    EXPECT_EQ (other.getSettings().oversamplingIndex.load(), 2);
    EXPECT_EQ (lanesOf (lanes (other)), lanesBefore);
    // The editing mode lives in the lane mixer tree, so it keeps this processor's value instead of
    // the source's 3.
    EXPECT_EQ (other.getEditingMode(), 1);
}

TEST_F (PluginState, AnOlderLayeredThirdTreeIsImported)
{
    auto trees = treesOf (stateOf (processor));
    juce::ValueTree legacy ("LayeredTransferFunction");
    juce::Array<juce::var> coefficients;
    coefficients.add (0.5);
    coefficients.add (0.8);
    // Coefficient i of the legacy tree becomes the amplitude of lane i; 0.8 is checked on lane 1.
    legacy.setProperty ("coefficients", coefficients, nullptr);
    legacy.setProperty ("editingMode", 1, nullptr);
    trees[2] = legacy;
    restore (processor, chunkOf (trees));
    // The Harmonic layout: one lane per harmonic up to 40 after the base lane.
    EXPECT_EQ (lanes (processor).numLanes.load(), 41);
    EXPECT_DOUBLE_EQ (lanes (processor).lanes[1].amplitude.load(), 0.8);
    // Slots are bound to the imported lanes too, so amount slot 40, beyond the default ten, serves
    // lane 40.
    EXPECT_EQ (processor.getAutomationSlot (AutomationSlot::amount, 40)->getBoundLane(),
               &lanes (processor).lanes[40]);
}

TEST_F (PluginState, ChunksThatCannotBeReadChangeNothing)
{
    changeEverything (processor);
    const auto saved = stateOf (processor);
    const auto trees = treesOf (saved);
    auto treeBytes = [] (const juce::ValueTree& tree) { return chunkOf ({ tree }).getSize(); };

    // A fixed seed makes the garbage the same on every run.
    std::mt19937 random (7);
    juce::MemoryBlock garbage (4096);
    for (size_t i = 0; i < garbage.getSize(); ++i)
        garbage[i] = static_cast<char> (random());
    juce::MemoryBlock cutInFirstTree (saved.getData(), treeBytes (trees[0]) / 2);
    juce::MemoryBlock countLies (saved);
    // The offset skips the type name, its terminating zero and the single length byte of the
    // packed count, so 0x7f replaces the count itself and claims far more properties than follow.
    countLies[(size_t) trees[0].getType().toString().length() + 2] =
        static_cast<char> (0x7f); // property count

    struct Case
    {
        const char* name;
        juce::MemoryBlock chunk;
    };
    const Case cases[] = {
        { "empty", {} },
        { "garbage", garbage },
        { "cut in the first tree", cutInFirstTree },
        { "a count that lies", countLies },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        restore (processor, c.chunk);
        // Gives any posted work a chance to run, so a restore that posted lane changes would show
        // in the comparison below.
        test_support::pumpMessages (10);
        // Byte-identical state means a failed read changed nothing at all, not just nothing
        // visible.
        EXPECT_EQ (stateOf (processor), saved);
    }
    // A null pointer with a nonzero size must be ignored rather than read.
    processor.setStateInformation (nullptr, 100);
    EXPECT_EQ (stateOf (processor), saved);

    // Cut in the third tree: parameters and settings are read, lanes and bindings stay.
    PluginAudioProcessor other;
    const auto lanesBefore = lanesOf (lanes (other));
    const auto upToThird = treeBytes (trees[0]) + treeBytes (trees[1]);
    // The chunk stops half-way into the lane mixer tree, so only the first two whole trees can be
    // read.
    restore (other, juce::MemoryBlock (saved.getData(), upToThird + treeBytes (trees[2]) / 2));
    EXPECT_FLOAT_EQ (parameterValue (other, "bias"), 0.25f);
    EXPECT_EQ (other.getSettings().overflowMode.load(), static_cast<int> (OverflowMode::Mirror));
    EXPECT_EQ (lanesOf (lanes (other)), lanesBefore);
}

TEST_F (PluginState, OnlyAParameterTreeReplacesTheParametersAndNonFiniteValuesKeepTheCurrentOnes)
{
    changeEverything (processor);
    auto trees = treesOf (stateOf (processor));

    // Another first tree: the parameters stay, the rest is read.
    auto notParameters = trees;
    // Only a tree typed PARAMETERS replaces the parameters; the settings tree after it is still
    // read.
    notParameters[0] = juce::ValueTree ("SOMETHING");
    notParameters[1] = trees[1].createCopy();
    notParameters[1].setProperty ("oversampling", 1, nullptr);
    // Set after the save, so a value of -0.5 after the restore proves the parameters were left
    // alone, where 0.25 would not.
    test_support::setParameter (processor, "bias", -0.5f);
    restore (processor, chunkOf (notParameters));
    EXPECT_FLOAT_EQ (parameterValue (processor, "bias"), -0.5f);
    EXPECT_EQ (processor.getSettings().oversamplingIndex.load(), 1);

    // Missing and non-finite entries take the values the reset gave them; the next save keeps
    // every parameter.
    auto partial = trees;
    partial[0] = trees[0].createCopy();
    partial[0].removeChild (partial[0].getChildWithProperty ("id", "tonePreType"), nullptr);
    partial[0].getChildWithProperty ("id", "inputGain").setProperty ("value", std::nan (""), nullptr);
    partial[0].getChildWithProperty ("id", "bias").setProperty ("value", "0.5", nullptr);
    restore (processor, chunkOf (partial));
    // The removed entry and the NaN entry both read back as 0.
    EXPECT_FLOAT_EQ (parameterValue (processor, "tonePreType"), 0.0f);
    EXPECT_FLOAT_EQ (parameterValue (processor, "inputGain"), 0.0f);
    const auto resaved = treesOf (stateOf (processor));
    // Every host parameter is written again, including the ones the partial tree lacked.
    EXPECT_EQ (resaved[0].getNumChildren(), PluginAudioProcessor::numHostParameters);
    for (const auto& entry : resaved[0])
        EXPECT_TRUE (std::isfinite ((double) entry.getProperty ("value")))
            << entry.getProperty ("id").toString();
}

TEST_F (PluginState, ARestoreFromAnotherThreadChangesTheLanesOnlyOnTheMessageThread)
{
    PluginAudioProcessor source;
    changeEverything (source);
    const auto saved = stateOf (source);
    const auto lanesBefore = lanesOf (lanes (processor));

    // Joining the thread means the restore's call has returned, and anything it posted is queued,
    // before the checks.
    std::thread host ([&] { restore (processor, saved); });
    host.join();
    // Parameters and settings are in; lanes and bindings wait for the message thread.
    EXPECT_FLOAT_EQ (parameterValue (processor, "bias"), 0.25f);
    EXPECT_EQ (processor.getSettings().oversamplingIndex.load(), 2);
    EXPECT_EQ (lanesOf (lanes (processor)), lanesBefore);
    // Amount slot 4 is still bound to the old lanes, and is freed only when the posted lane change
    // runs.
    EXPECT_TRUE (processor.getAutomationSlot (AutomationSlot::amount, 4)->isBound());

    // Nine lanes is the source's count after changeEverything, so reaching it marks the posted
    // change as done.
    ASSERT_TRUE (test_support::pumpUntil ([&] { return lanes (processor).numLanes.load() == 9; }));
    EXPECT_EQ (lanesOf (lanes (processor)), lanesOf (lanes (source)));
    EXPECT_FALSE (processor.getAutomationSlot (AutomationSlot::amount, 4)->isBound());
    // The lanes are in, and the published table has been rendered from them too.
    EXPECT_TRUE (render_test::publishedTableFollowsTheLanes (processor.getTransferFunction()));
}

TEST_F (PluginState, AnInstanceDestroyedWithARestorePendingIsLeftAlone)
{
    const auto saved = stateOf (processor);
    auto doomed = std::make_unique<PluginAudioProcessor>();
    int restoredCalls = 0;
    processor.onStateRestored = [&] { ++restoredCalls; };
    std::thread host (
        [&]
        {
            // Both restores post from the same thread, so their messages run in this order, the
            // doomed processor's first.
            restore (*doomed, saved);
            restore (processor, saved);
        });
    host.join();
    // The processor goes before any message is pumped, so its posted restore runs after
    // destruction and must find nothing to touch.
    doomed.reset();
    // Both posted restores run in order; the first finds its processor gone (AddressSanitizer
    // reports any use of it).
    ASSERT_TRUE (test_support::pumpUntil ([&] { return restoredCalls == 1; }));
}

namespace
{
// What a host hears from the processor, split at the moment it starts to take the instance apart.
struct HostNotifications : juce::AudioProcessorListener
{
    // Every parameter change counts as heard, on the counter of the current phase.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++heard(); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        ++heard();
        // Name changes are only counted while the host is not yet unloading.
        if (details.parameterInfoChanged && !unloading)
            ++namesChangedBeforeUnloading;
    }
    // The counter to use, chosen by the unloading flag at the moment of the call.
    int& heard() { return unloading ? afterUnloading : beforeUnloading; }

    bool unloading = false;
    int beforeUnloading = 0, afterUnloading = 0, namesChangedBeforeUnloading = 0;
};
} // namespace

// A host unloading an instance first waits until the plug-in's message thread has delivered what was
// queued before (the framework's wrapper locks the message manager), then takes the wrapper apart
// while that thread runs on. A restore posted from the host's thread must tell the host all it has
// to within its own message: anything it posts in turn arrives after that wait, into a wrapper being
// taken apart on the host's thread.
TEST_F (PluginState, ARestoreFromAnotherThreadTellsTheHostWithinItsOwnMessage)
{
    PluginAudioProcessor source;
    changeEverything (source);
    const auto saved = stateOf (source);

    HostNotifications host;
    processor.addListener (&host);
    std::thread hostThread ([&] { restore (processor, saved); });
    hostThread.join();
    // The host's wait, queued behind the restore; from then on the host is unloading.
    bool waited = false;
    // The restore has already posted its message, because the thread was joined, so this runs
    // after it, just as the host's wait would.
    juce::MessageManager::callAsync (
        [&]
        {
            host.unloading = true;
            waited = true;
        });
    ASSERT_TRUE (test_support::pumpUntil ([&] { return waited; }, 30000));
    // Whatever the restore posted is delivered before this.
    bool drained = false;
    // Anything the restore's message posted in turn lands before this one, so once it runs such
    // messages have reached the listener.
    juce::MessageManager::callAsync ([&] { drained = true; });
    ASSERT_TRUE (test_support::pumpUntil ([&] { return drained; }, 30000));
    processor.removeListener (&host);

    EXPECT_GT (host.namesChangedBeforeUnloading, 0)
        << "the slots were bound anew: the host re-reads their names";
    // Nothing may arrive once the host is unloading: the restore's own message has to carry every
    // notification.
    EXPECT_EQ (host.afterUnloading, 0);
}

namespace
{
std::vector<float> slotValuesOf (PluginAudioProcessor& processor)
{
    std::vector<float> values;
    // Kind by kind, then slot by slot, so entry k * slotsPerKind + i lines up with the processor's
    // parameter numHostParameters + k * slotsPerKind + i, as the change log check relies on.
    for (int kind = 0; kind < AutomationSlot::numKinds; ++kind)
        for (int i = 0; i < AutomationSlot::slotsPerKind; ++i)
            values.push_back (
                processor.getAutomationSlot (static_cast<AutomationSlot::Kind> (kind), i)->getValue());
    return values;
}

// Every value a slot tells its listeners (the host among them), in order.
struct SlotChangeLog : juce::AudioProcessorParameter::Listener
{
    explicit SlotChangeLog (PluginAudioProcessor& p)
        : processor (p)
    {
        // Listens to every parameter, host parameters and slots alike; only the slot indices are
        // checked later.
        for (auto* parameter : processor.getParameters())
            parameter->addListener (this);
    }
    // Removes itself from every parameter so that none is left pointing at a destroyed listener.
    ~SlotChangeLog() override
    {
        for (auto* parameter : processor.getParameters())
            parameter->removeListener (this);
    }
    void parameterValueChanged (int index, float value) override
    {
        // Changes may come from the restoring thread and from the message thread, so appends are
        // locked.
        const std::lock_guard<std::mutex> lock (mutex);
        changes.emplace_back (index, value);
    }
    void parameterGestureChanged (int, bool) override { }

    PluginAudioProcessor& processor;
    std::mutex mutex;
    std::vector<std::pair<int, float>> changes;
};
} // namespace

TEST_F (PluginState, ARestoreFromAnotherThreadGivesEverySlotItsRestoredValueAtOnceAndKeepsIt)
{
    PluginAudioProcessor source;
    changeEverything (source);
    for (int kind = 0; kind < AutomationSlot::numKinds; ++kind)
        for (int i = 0; i < AutomationSlot::slotsPerKind; ++i)
            if (auto* slot = source.getAutomationSlot (static_cast<AutomationSlot::Kind> (kind), i);
                slot->isBound())
                slot->setValue (0.05f + 0.01f * (float) i + 0.2f * (float) kind);
    const auto saved = stateOf (source);
    const auto expected = slotValuesOf (source);
    // A fresh processor must differ from the expected values, or the check below would prove
    // nothing.
    ASSERT_NE (slotValuesOf (processor), expected);

    SlotChangeLog log (processor);
    std::vector<float> readAtOnce;
    std::thread host (
        [&]
        {
            restore (processor, saved);
            readAtOnce = slotValuesOf (processor);
        });
    host.join();
    // The slots answer with the restored values as soon as the call returns, before any lane
    // arrives.
    EXPECT_EQ (readAtOnce, expected);
    EXPECT_EQ (lanesOf (lanes (processor)).upToFirstOccurrenceOf ("\n", false, false), "10/10")
        << "the lanes are still the old ones";

    ASSERT_TRUE (
        test_support::pumpUntil ([&] { return lanesOf (lanes (processor)) == lanesOf (lanes (source)); }));
    EXPECT_EQ (slotValuesOf (processor), expected);
    const auto firstSlot = PluginAudioProcessor::numHostParameters;
    // Every value any slot reported, at any time, equals its final restored value, so no stale or
    // in-between value ever reached a listener.
    for (const auto& [index, value] : log.changes)
    {
        if (index >= firstSlot)
        {
            EXPECT_EQ (value, expected[(size_t) (index - firstSlot)]) << "slot " << index - firstSlot;
        }
    }

    // Host automation follows the lanes the slots are bound to now.
    auto* moved = processor.getAutomationSlot (AutomationSlot::amount, 50);
    moved->setValue (0.75f);
    // Amount slot 50 is bound to lane index 3, as in the source, so writing it moves that lane.
    EXPECT_DOUBLE_EQ (lanes (processor).lanes[3].amplitude.load(), 0.75);
}

TEST_F (PluginState, AHostWriteBetweenARestoreAndItsLanesIsKept)
{
    PluginAudioProcessor source;
    changeEverything (source);
    const auto saved = stateOf (source);

    std::thread host (
        [&]
        {
            restore (processor, saved);
            // These writes land after the restore but before the lanes arrive on the message
            // thread.
            processor.getAutomationSlot (AutomationSlot::amount, 50)->setValue (0.9f);
            processor.getAutomationSlot (AutomationSlot::morphDepth, 2)->setValue (0.25f);
        });
    host.join();
    EXPECT_FLOAT_EQ (processor.getAutomationSlot (AutomationSlot::amount, 50)->getValue(), 0.9f);

    ASSERT_TRUE (test_support::pumpUntil ([&] { return lanes (processor).numLanes.load() == 9; }));
    EXPECT_FLOAT_EQ (processor.getAutomationSlot (AutomationSlot::amount, 50)->getValue(), 0.9f);
    // The write made before the lanes arrived reaches the restored lane rather than being
    // overwritten by the saved value.
    EXPECT_DOUBLE_EQ (lanes (processor).lanes[3].amplitude.load(), 0.9f);
    EXPECT_FLOAT_EQ (processor.getAutomationSlot (AutomationSlot::morphDepth, 2)->getValue(), 0.25f);
    // The value of 0.25 on the slot reads as a blend depth of -0.5 on the lane.
    EXPECT_DOUBLE_EQ (lanes (processor).lanes[1].blendDepth.load(), -0.5); // lane id 2, after the removal
}

TEST_F (PluginState, SlotsHoldingRestoredValuesAreRealtimeSafeOnTheAudioThread)
{
    PluginAudioProcessor source;
    changeEverything (source);
    const auto saved = stateOf (source);

    for (const auto& layout : test_support::hostChannelLayouts)
    {
        SCOPED_TRACE (layout.name);
        // Each host channel layout gets a full prepare, run and release of its own.
        ASSERT_TRUE (test_support::setHostChannelLayout (processor, layout));
        processor.prepareToPlay (48000.0, 256);
        test_support::runBlocks (processor, 2, layout.bufferChannels, 256);

        // The restore comes from the host's own thread; until the message thread takes the lanes
        // in, every slot answers with the value it holds for them.
        std::thread host ([&] { restore (processor, saved); });
        host.join();
        auto* heldAmount = processor.getAutomationSlot (AutomationSlot::amount, 50);
        auto* heldDepth = processor.getAutomationSlot (AutomationSlot::morphDepth, 2);
        // Both slots hold their restored values while the lanes are still the old ones, which is
        // the state the audio thread has to cope with.
        ASSERT_TRUE (heldAmount->isHoldingValue());
        ASSERT_TRUE (heldDepth->isHoldingValue());

        // The audio thread reads and writes the held values between blocks, as a host delivers
        // automation, while the lanes are still the old ones.
        test_support::RealtimeViolations violations;
        std::vector<float> written;
        std::thread audioThread (
            [&]
            {
                juce::AudioBuffer<double> doubles (layout.bufferChannels, 256);
                juce::AudioBuffer<float> floats (layout.bufferChannels, 256);
                juce::MidiBuffer midi;
                for (int ch = 0; ch < layout.bufferChannels; ++ch)
                    for (int i = 0; i < 256; ++i)
                    {
                        // The float buffer copies the double one, so both precisions get the same
                        // sine.
                        doubles.setSample (ch, i, 0.6 * std::sin (0.02 * i));
                        floats.setSample (ch, i, (float) doubles.getSample (ch, i));
                    }
                // Reserving before the guard starts keeps push_back from allocating inside the
                // guarded loop.
                written.reserve (8);
                test_support::RealtimeGuard guard;
                for (int block = 0; block < 4; ++block)
                {
                    heldAmount->setValue (0.2f + 0.1f * (float) block);
                    heldDepth->setValue (0.7f - 0.1f * (float) block);
                    written.push_back (heldAmount->getValue());
                    written.push_back (heldDepth->getValue());
                    float sum = 0.0f;
                    for (auto* parameter : processor.getParameters())
                        sum += parameter->getValue();
                    juce::ignoreUnused (sum);
                    // The same prepared processor is fed both precisions in turn, block by block.
                    processor.processBlock (doubles, midi);
                    processor.processBlock (floats, midi);
                }
                // The counts are copied out while the guard is still alive.
                violations = guard.counts();
            });
        audioThread.join();
        EXPECT_TRUE (test_support::isRealtimeSafe (violations));
        ASSERT_EQ (written.size(), 8u);
        // The last block, 3, wrote 0.2 + 0.3 = 0.5 to the amount slot and 0.7 - 0.3 = 0.4 to the
        // depth slot.
        EXPECT_FLOAT_EQ (written[6], 0.5f);
        EXPECT_FLOAT_EQ (written[7], 0.4f);

        // The last values written meanwhile reach the restored lanes.
        ASSERT_TRUE (test_support::pumpUntil ([&] { return !heldAmount->isHoldingValue(); }));
        // When the lanes arrive, the slots take the last values written meanwhile, not the saved
        // ones.
        EXPECT_FLOAT_EQ (heldAmount->getValue(), 0.5f);
        EXPECT_FLOAT_EQ (heldDepth->getValue(), 0.4f);
        // Releases before the next layout prepares the processor again.
        processor.releaseResources();
    }
}

TEST_F (PluginState, ARestoreOvertakenByALaterOneLeavesTheLaterState)
{
    PluginAudioProcessor earlier;
    changeEverything (earlier);
    const auto earlierState = stateOf (earlier);
    PluginAudioProcessor later;
    lanes (later).setLaneAmplitude (5, 0.6);
    const auto laterState = stateOf (later);

    struct Case
    {
        const char* name;
        bool laterFromAnotherThread;
    };
    for (const auto& c : { Case { "later on the message thread", false }, Case { "later posted too", true } })
    {
        SCOPED_TRACE (c.name);
        // The earlier restore only posts its lane work, which is still queued when the later
        // restore comes.
        std::thread host ([&] { restore (processor, earlierState); });
        host.join();
        if (c.laterFromAnotherThread)
        {
            std::thread again ([&] { restore (processor, laterState); });
            again.join();
        }
        else
        {
            restore (processor, laterState);
        }
        // The slots show the later state at once, in both cases.
        EXPECT_EQ (slotValuesOf (processor), slotValuesOf (later));

        // Both posted calls have run once a call posted after them has.
        bool reached = false;
        // Posted calls run in order, so this one runs only after the earlier restore's work and,
        // in the second case, the later one's.
        juce::MessageManager::callAsync ([&reached] { reached = true; });
        ASSERT_TRUE (test_support::pumpUntil ([&reached] { return reached; }));
        // The earlier posted work, running late, must not bring back the earlier lanes over the
        // later state.
        EXPECT_EQ (lanesOf (lanes (processor)), lanesOf (lanes (later)));
        EXPECT_EQ (slotValuesOf (processor), slotValuesOf (later));
    }
}
