/*
 * Tests the AutomationSlot host parameters of PluginAudioProcessor and how they stay tied to
 * LaneMixer lanes. A bound slot turns a host write into a lane field, advances the mixer's
 * structure and parameter version counters, and calls the render trigger. In the other direction,
 * the controller's lane events reach the host through the slot that follows that lane id, without
 * the lane being written again. After a lane is removed or added and the lane count is announced,
 * slots follow their lane by id and free slots take the new lanes.
 */
#include "dsp/EventDrivenRenderer.h"
#include "dsp/LaneMixer.h"
#include "editing/CurveEditorController.h"
#include "plugin/AutomationSlot.h"
#include "plugin/PluginAudioProcessor.h"
#include "support/RealtimeGuard.h"
#include "support/ScopedHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace
{
using plugin_core::AutomationSlot;

struct CountingTrigger : dsp_core::IRenderTrigger
{
    // Counts render requests so a test can check that each host write asks for exactly one.
    void requestRender() override { ++requests; }
    std::atomic<int> requests { 0 };
};

// What the host hears: parameter-info changes and values sent by the plug-in.
struct HostListener : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        // Keeps only the latest value sent, plus a running count.
        lastIndex = index;
        lastValue = value;
        ++valueChanges;
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        // Only parameter-info changes are counted; other change details are ignored.
        if (details.parameterInfoChanged)
            ++infoChanges;
    }
    int infoChanges = 0, valueChanges = 0, lastIndex = -1;
    float lastValue = -1.0f;
};

struct Counters
{
    std::int64_t structure, parameter;
    // A snapshot of both version counters, so a test can compare how far each one moved.
    static Counters of (const dsp_core::LaneMixer& lanes)
    {
        return { lanes.structureVersion.load(), lanes.parameterVersion.load() };
    }
};

class AutomationSlots : public ::testing::Test
{
protected:
    AutomationSlot& slot (AutomationSlot::Kind kind, int index)
    {
        // The index counts within one kind, starting at 0.
        return *processor.getAutomationSlot (kind, index);
    }
    dsp_core::LaneMixer& lanes() { return processor.getTransferFunction().getLaneMixer(); }

    // Structural edits straight on the lane model, which the render thread reads without a lock:
    // holding the render lock keeps that race out of what these tests look at.
    void removeLaneWhileNotRendering (int index)
    {
        const std::lock_guard<std::mutex> renderLock (
            processor.getTransferFunction().getRenderer()->renderMutex);
        lanes().removeLane (index);
    }
    int addLaneWhileNotRendering()
    {
        const std::lock_guard<std::mutex> renderLock (
            processor.getTransferFunction().getRenderer()->renderMutex);
        // Returns the new lane's index.
        return lanes().addLane();
    }

    // The controller's lane-count event, as a removal or duplication in the editor sends it.
    void announceLaneCount()
    {
        // Builds the event from the current lane count, so call it after each add or remove.
        processor.getController().laneCountChanged.emit (
            tfe::events::LaneCountChanged { lanes().numLanes.load() });
    }

    test_support::ScopedHome home;
    PluginAudioProcessor processor;
};
} // namespace

TEST (AutomationSlot, HostWritesGoIntoTheBoundLanesFieldAndWakeTheRenderer)
{
    // A bare mixer and trigger with no processor; each slot is bound by hand to lane 3.
    dsp_core::LaneMixer lanes;
    CountingTrigger trigger;
    struct Case
    {
        AutomationSlot::Kind kind;
        float normalised;
        double plain;
        std::function<double (const dsp_core::LaneMixer::Lane&)> field;
    };
    // Amount maps 0..1 straight to amplitude, while the depth kinds span -1..1: normalised 0.75
    // gives -1 + 2 × 0.75 = 0.5, 0 gives -1 and 1 gives 1. The value 1.5 is clamped to an
    // amplitude of 1, and -0.5 to a depth of -1.
    const Case cases[] = {
        { AutomationSlot::amount, 0.25f, 0.25, [] (const auto& lane) { return lane.amplitude.load(); } },
        { AutomationSlot::modulation1, 0.75f, 0.5,
          [] (const auto& lane) { return lane.modulationDepth[0].load(); } },
        { AutomationSlot::modulation2, 0.0f, -1.0,
          [] (const auto& lane) { return lane.modulationDepth[1].load(); } },
        { AutomationSlot::morphDepth, 1.0f, 1.0, [] (const auto& lane) { return lane.blendDepth.load(); } },
        // Out of range and not a number: clamped, or ignored.
        { AutomationSlot::amount, 1.5f, 1.0, [] (const auto& lane) { return lane.amplitude.load(); } },
        { AutomationSlot::morphDepth, -0.5f, -1.0, [] (const auto& lane) { return lane.blendDepth.load(); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (AutomationSlot::makeId (3, c.kind) + " at " + juce::String (c.normalised));
        AutomationSlot slot (3, c.kind);
        auto& lane = lanes.lanes[3];
        // Each case makes a fresh slot of its kind on lane 3 and checks only the field that kind
        // drives.
        slot.bind (lane, "Lane 03", lanes.structureVersion, lanes.parameterVersion, &trigger);
        const auto before = Counters::of (lanes);
        const int requests = trigger.requests;

        slot.setValue (c.normalised);
        EXPECT_EQ (c.field (lane), c.plain);
        // One write moves each counter by exactly one and asks for one render.
        EXPECT_EQ (lanes.structureVersion.load(), before.structure + 1);
        EXPECT_EQ (lanes.parameterVersion.load(), before.parameter + 1);
        EXPECT_EQ (trigger.requests, requests + 1);
        EXPECT_FLOAT_EQ (slot.getValue(), juce::jlimit (0.0f, 1.0f, c.normalised));

        // A NaN write is dropped: the field keeps its value and the parameter counter does not
        // move.
        slot.setValue (std::numeric_limits<float>::quiet_NaN());
        EXPECT_EQ (c.field (lane), c.plain);
        EXPECT_EQ (lanes.parameterVersion.load(), before.parameter + 1);
    }
}

TEST (AutomationSlot, ValueTextRoundTripsAndTypedTextIsReadAsAPlainValue)
{
    for (int k = 0; k < AutomationSlot::numKinds; ++k)
    {
        const AutomationSlot slot (0, static_cast<AutomationSlot::Kind> (k));
        SCOPED_TRACE (slot.getParameterID());
        for (float normalised : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f })
        {
            // getText shows the plain value with two decimals, and reading that text back gives
            // the same normalised value.
            const auto text = slot.getText (normalised, 100);
            EXPECT_FLOAT_EQ (slot.getValueForText (text), normalised) << text;
        }
        const bool depth = k != AutomationSlot::amount;
        // The default is plain 0, which is normalised 0 for amount and 0.5 on the -1..1 depth
        // range.
        EXPECT_EQ (slot.getDefaultValue(), depth ? 0.5f : 0.0f);
        // Not a number reads as 0; beyond the range is clamped.
        EXPECT_EQ (slot.getValueForText ("abc"), depth ? 0.5f : 0.0f);
        EXPECT_EQ (slot.getValueForText ("7"), 1.0f);
        EXPECT_EQ (slot.getValueForText ("-3"), 0.0f);
        EXPECT_EQ (slot.getText (1.7f, 100), "1.00");
    }

    const AutomationSlot depth (0, AutomationSlot::modulation1);
    // Normalised 0.75 on a depth slot is plain 0.5, and typed "0.5" maps back to 0.75.
    EXPECT_EQ (depth.getText (0.75f, 100), "0.50");
    EXPECT_FLOAT_EQ (depth.getValueForText ("0.5"), 0.75f);
    const AutomationSlot amount (0, AutomationSlot::amount);
    EXPECT_EQ (amount.getText (0.25f, 100), "0.25");
}

// A host hands on whatever its user typed. Exponents past an int (which the framework's reader
// wraps around) and numbers past a double read as infinite or zero, which the range then limits.
TEST (AutomationSlot, TypedTextPastTheRangeOfADoubleSaturates)
{
    const struct
    {
        const char* text;
        float plain; // before the range limits it
    } rows[] = {
        { "1e4294967295", 1.0f },    { "-1e4294967295", -1.0f },
        { "1e-4294967295", 0.0f },   { "2e99999999999", 1.0f },
        { "1e400", 1.0f },           { "-1e300", -1.0f },
        { " 1E+4294967296 ", 1.0f }, { "nan", 0.0f },
    };
    for (int k = 0; k < AutomationSlot::numKinds; ++k)
    {
        const AutomationSlot slot (0, static_cast<AutomationSlot::Kind> (k));
        const auto& range = slot.getNormalisableRange();
        for (const auto& row : rows)
        {
            SCOPED_TRACE (slot.getParameterID() + " " + row.text);
            // The expected value goes through the slot's own range, so one table serves both
            // ranges. "-1e300" reads as -1, which is normalised 0 for amount and for depth; "nan"
            // reads as plain 0, which is 0 for amount and 0.5 for depth. Surrounding spaces, an
            // uppercase E and a plus sign are accepted.
            const auto expected = range.convertTo0to1 (juce::jlimit (range.start, range.end, row.plain));
            EXPECT_EQ (slot.getValueForText (row.text), expected);
        }
    }
}

TEST_F (AutomationSlots, FourHundredSlotsFollowTheParametersInHostOrder)
{
    const auto& parameters = processor.getParameters();
    // The plug-in's other parameters come first, then 400 slots in blocks of 100 per kind, in the
    // order amount, mod 1, mod 2, morph.
    ASSERT_EQ (parameters.size(), PluginAudioProcessor::numHostParameters + 400);
    struct Case
    {
        int hostIndex;
        const char* id;
        const char* name;
    };
    // With the first amount slot at 86, kind k and slot i sit at 86 + 100k + i; for example, morph
    // (k = 3) slot 9 is at 86 + 300 + 9 = 395.
    const Case cases[] = {
        { 86, "auto_slot_0", "Lane 00 Amount" },
        { 185, "auto_slot_99", "Lane 99 Amount" },
        { 186, "auto_mod1_slot_0", "Lane 00 Mod 1 Depth" },
        { 286, "auto_mod2_slot_0", "Lane 00 Mod 2 Depth" },
        { 395, "auto_morph_slot_9", "Lane 09 Morph Depth" },
        { 485, "auto_morph_slot_99", "Lane 99 Morph Depth" },
    };
    for (const auto& c : cases)
    {
        auto* parameter = dynamic_cast<AutomationSlot*> (parameters[c.hostIndex]);
        ASSERT_NE (parameter, nullptr) << c.hostIndex;
        EXPECT_EQ (parameter->getParameterID(), c.id);
        EXPECT_EQ (parameter->getName (100), c.name);
        EXPECT_EQ (parameter->getVersionHint(), 1);
    }
    // A maximum length of 6 cuts the name to "Lane 0".
    EXPECT_EQ (parameters[86]->getName (6), "Lane 0");
}

TEST_F (AutomationSlots, TheDefaultLanesAreBoundAtConstructionAndTheRestKeepValuesOfTheirOwn)
{
    // A new processor starts with ten lanes, and slots 0 to 9 of every kind are bound to them in
    // order.
    ASSERT_EQ (lanes().numLanes.load(), 10);
    auto* renderer = processor.getTransferFunction().getRenderTrigger();
    ASSERT_NE (renderer, nullptr);
    for (int k = 0; k < AutomationSlot::numKinds; ++k)
    {
        const auto kind = static_cast<AutomationSlot::Kind> (k);
        for (int i = 0; i < 10; ++i)
        {
            EXPECT_EQ (slot (kind, i).getBoundLane(), &lanes().lanes[(size_t) i]);
            EXPECT_EQ (slot (kind, i).getLaneId(), lanes().lanes[(size_t) i].laneId);
            EXPECT_EQ (slot (kind, i).getRenderTrigger(), renderer);
        }
        EXPECT_FALSE (slot (kind, 10).isBound());
        // Slot 10 is unbound and reports its kind's default: 0 for amount, 0.5 for depths.
        const float unbound = kind == AutomationSlot::amount ? 0.0f : 0.5f;
        EXPECT_EQ (slot (kind, 10).getValue(), unbound);
    }
    // Lane 0 is the identity at full amplitude.
    EXPECT_EQ (slot (AutomationSlot::amount, 0).getValue(), 1.0f);

    // An unbound slot stores a host write and touches no lane.
    const auto before = Counters::of (lanes());
    // A write to an unbound slot is kept in the slot and moves no lane counter.
    slot (AutomationSlot::morphDepth, 50).setValue (0.8f);
    EXPECT_FLOAT_EQ (slot (AutomationSlot::morphDepth, 50).getValue(), 0.8f);
    EXPECT_EQ (lanes().parameterVersion.load(), before.parameter);
}

TEST_F (AutomationSlots, AHostWriteChangesTheBoundLaneWithoutTheModelsCallback)
{
    int callbacks = 0;
    auto installed = lanes().changeCallback;
    // The model's callback is wrapped to count calls while still forwarding to the installed one.
    lanes().changeCallback = [&]
    {
        ++callbacks;
        installed();
    };
    const auto before = Counters::of (lanes());
    {
        // Hosts write automation on their audio thread: the store, the counters and the renderer's
        // wake-up must not allocate or lock.
        test_support::RealtimeGuard guard;
        slot (AutomationSlot::amount, 3).setValue (0.25f);
        EXPECT_TRUE (isRealtimeSafe (guard));
    }
    EXPECT_EQ (lanes().lanes[3].amplitude.load(), 0.25);
    EXPECT_EQ (lanes().structureVersion.load(), before.structure + 1);
    EXPECT_EQ (lanes().parameterVersion.load(), before.parameter + 1);
    // The host write changes the lane and both counters but skips the model's change callback.
    EXPECT_EQ (callbacks, 0);
    // The processor's own callback is put back for the rest of the fixture's life.
    lanes().changeCallback = installed;
}

TEST_F (AutomationSlots, SlotsFollowTheirLanesWhenALaneGoesAndFreeSlotsTakeNewLanes)
{
    // Five lanes.
    while (lanes().numLanes.load() > 5)
        removeLaneWhileNotRendering (lanes().numLanes.load() - 1);
    // Rebinds after the trimming, which ran without any lane-count event.
    processor.syncAutomationSlots();
    // The lane now at index 3, which moves down to index 2 once lane 2 goes.
    const int movedId = lanes().lanes[3].laneId;

    HostListener host;
    processor.addListener (&host);
    removeLaneWhileNotRendering (2);
    announceLaneCount();
    // One announcement gives the host one parameter-info change.
    EXPECT_EQ (host.infoChanges, 1);

    auto& amounts3 = slot (AutomationSlot::amount, 3);
    // Slot 3 followed its lane by id, so it now carries lane 2's name. Slot 4 likewise becomes
    // lane 3, and slot 2, whose lane is gone, is unbound but keeps its name.
    EXPECT_EQ (amounts3.getName (100), "Lane 02 Amount");
    EXPECT_EQ (amounts3.getLaneId(), movedId);
    EXPECT_EQ (slot (AutomationSlot::amount, 4).getName (100), "Lane 03 Amount");
    EXPECT_FALSE (slot (AutomationSlot::amount, 2).isBound());
    EXPECT_EQ (slot (AutomationSlot::amount, 2).getName (100), "Lane 02 Amount");
    EXPECT_EQ (slot (AutomationSlot::morphDepth, 3).getName (100), "Lane 02 Morph Depth");

    // The moved slot still writes its own lane, now at index 2.
    amounts3.setValue (0.4f);
    // Writing through the moved slot reaches the lane at its new index.
    EXPECT_EQ (lanes().lanes[2].amplitude.load(), 0.4f);

    // A new lane gets the lowest free slot of each kind.
    const int added = addLaneWhileNotRendering();
    // With four lanes left, the new lane lands at index 4, and slot 2, the lowest free slot of
    // each kind, is bound to it.
    ASSERT_EQ (added, 4);
    announceLaneCount();
    EXPECT_EQ (host.infoChanges, 2);
    for (int k = 0; k < AutomationSlot::numKinds; ++k)
    {
        auto& freed = slot (static_cast<AutomationSlot::Kind> (k), 2);
        EXPECT_EQ (freed.getBoundLane(), &lanes().lanes[4]);
        EXPECT_TRUE (freed.getName (100).startsWith ("Lane 04 "));
        EXPECT_NE (freed.getRenderTrigger(), nullptr);
    }
    processor.removeListener (&host);
}

TEST_F (AutomationSlots, EditorChangesReachTheHostWithoutWritingTheLaneAgain)
{
    HostListener host;
    processor.addListener (&host);
    auto& controller = processor.getController();
    const int laneId = lanes().lanes[3].laneId;

    // The controller has already written the lane when it announces the change.
    lanes().setLaneAmplitude (3, 0.4);
    const auto before = Counters::of (lanes());
    // The host gets normalised 0.4, and the parameter counter stays put because the lane is not
    // written again.
    controller.laneAmplitudeChanged.emit ({ 3, laneId, 0.4 });
    EXPECT_EQ (host.lastIndex, slot (AutomationSlot::amount, 3).getParameterIndex());
    EXPECT_FLOAT_EQ (host.lastValue, 0.4f);
    EXPECT_EQ (lanes().parameterVersion.load(), before.parameter);
    EXPECT_EQ (lanes().lanes[3].amplitude.load(), 0.4);

    // Events carry the value as passed; the host gets it clamped into the slot's range.
    lanes().setLaneBlendDepth (3, 2.5);
    controller.laneBlendDepthChanged.emit ({ 3, laneId, 2.5 });
    EXPECT_EQ (host.lastIndex, slot (AutomationSlot::morphDepth, 3).getParameterIndex());
    // 2.5 is past the morph range and reaches the host as 1.
    EXPECT_EQ (host.lastValue, 1.0f);

    // Modulation index 1 goes to the modulation2 slot; plain -0.5 is (-0.5 + 1) / 2 = 0.25
    // normalised.
    controller.laneModulationDepthChanged.emit ({ 3, laneId, 1, -0.5 });
    EXPECT_EQ (host.lastIndex, slot (AutomationSlot::modulation2, 3).getParameterIndex());
    EXPECT_FLOAT_EQ (host.lastValue, 0.25f);

    // A lane that no slot follows is not announced.
    const int changes = host.valueChanges;
    // No slot follows lane id 12345, so the host hears nothing.
    controller.laneAmplitudeChanged.emit ({ 3, 12345, 0.9 });
    EXPECT_EQ (host.valueChanges, changes);
    processor.removeListener (&host);
}

TEST_F (AutomationSlots, HostWritesFromAnotherThreadWhileTheLanesAreRebound)
{
    auto* renderer = processor.getTransferFunction().getRenderer();
    ASSERT_NE (renderer, nullptr);
    std::atomic<bool> stop { false };
    std::thread hostThread (
        [&]
        {
            // Sweeps values from 0 up past 0.99 and back to 0, writing amount and the mirrored mod
            // 1 depth on slots 0 to 11; this includes slots 10 and 11, which are unbound at the
            // start.
            float value = 0.0f;
            while (!stop.load())
            {
                for (int i = 0; i < 12; ++i)
                {
                    slot (AutomationSlot::amount, i).setValue (value);
                    slot (AutomationSlot::modulation1, i).setValue (1.0f - value);
                }
                value = value > 0.99f ? 0.0f : value + 0.01f;
            }
        });

    // The edits go straight to the lane model, which the render thread reads without a lock; holding
    // the render lock keeps that (a separate matter) out of what this test looks at: host writes
    // against rebinding.
    for (int round = 0; round < 40; ++round)
    {
        const std::lock_guard<std::mutex> renderLock (renderer->renderMutex);
        // Each round removes one of the first three lanes and adds one back, so the count stays at
        // ten while slots keep being freed and rebound.
        lanes().removeLane (round % 3);
        announceLaneCount();
        lanes().addLane();
        announceLaneCount();
    }
    stop = true;
    hostThread.join();

    // Every lane in use has exactly one slot of each kind, named after its place.
    for (int k = 0; k < AutomationSlot::numKinds; ++k)
    {
        const auto kind = static_cast<AutomationSlot::Kind> (k);
        for (int lane = 0; lane < lanes().numLanes.load(); ++lane)
        {
            int bound = 0;
            for (int i = 0; i < AutomationSlot::slotsPerKind; ++i)
                if (slot (kind, i).getBoundLane() == &lanes().lanes[(size_t) lane])
                {
                    ++bound;
                    EXPECT_EQ (slot (kind, i).getName (100),
                               PluginAudioProcessor::makeAutomationSlotName (lane, kind));
                }
            // Exactly one slot per kind follows each lane, and its name matches
            // makeAutomationSlotName for the lane's place.
            EXPECT_EQ (bound, 1) << "kind " << k << " lane " << lane;
        }
        for (int lane = 0; lane < lanes().numLanes.load(); ++lane)
        {
            const double amplitude = lanes().lanes[(size_t) lane].amplitude;
            // Whatever the interleaving, the amplitudes the host wrote stay within 0..1.
            EXPECT_TRUE (amplitude >= 0.0 && amplitude <= 1.0) << amplitude;
        }
    }
}
