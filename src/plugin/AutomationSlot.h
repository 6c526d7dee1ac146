#pragma once

#include "dsp/IRenderTrigger.h"
#include "dsp/LaneMixer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>

namespace plugin_core
{
// A host parameter that follows one lane of the transfer function. Hosts can only automate
// parameters that exist from the start while lanes come and go, so the processor makes a fixed set
// of these and binds each to a lane by its stable id. An unbound slot keeps a value of its own and
// changes nothing.
//
// Host writes (setValue) may come from any thread, the audio thread included: they store one value
// into the bound lane, advance the lane model's two version counters and wake the renderer, without
// a lock or an allocation. Binding, names and the echo of editor changes run on the message thread.
// The bound lane, the counters, the trigger, the unbound value and the echo flag are atomics, so a
// host write racing a rebind reads either the old or the new binding, never a torn one (lane
// records never move, so a lane read just before a rebind is still a lane of the model).
class AutomationSlot final : public juce::RangedAudioParameter
{
public:
    enum Kind
    {
        amount = 0,      // the lane's amplitude, 0 to 1
        modulation1 = 1, // its modulation depth for modulator slot 1, -1 to 1
        modulation2 = 2, // the same for modulator slot 2
        morphDepth = 3,  // its blend depth, -1 to 1
    };
    static constexpr int numKinds = 4;
    static constexpr int slotsPerKind = dsp_core::LaneMixer::kMaxLanes;

    using VersionCounter = std::atomic<std::int64_t>;

    // `laneIndex` is the slot's own number 0 to 99, which names it while unbound.
    AutomationSlot (int laneIndex, Kind kind);

    // "auto_slot_", "auto_mod1_slot_", "auto_mod2_slot_" or "auto_morph_slot_" followed by the number.
    static juce::String makeId (int laneIndex, Kind kind);
    // "Lane " + the lane number padded to two digits + the kind's suffix, e.g. "Lane 07 Morph Depth".
    static juce::String makeDefaultName (int laneIndex, Kind kind);

    Kind getKind() const { return kind; }
    int getLaneIndex() const { return laneIndex; }

    //==============================================================================================
    // Binding (message thread).
    void bind (dsp_core::LaneMixer::Lane& laneToFollow, const juce::String& name,
               VersionCounter& structureCounter, VersionCounter& parameterCounter,
               dsp_core::IRenderTrigger* trigger);
    // Follows the same lane after it moved to another index; only its record and name change.
    void moveTo (dsp_core::LaneMixer::Lane& laneToFollow, const juce::String& name);
    void unbind();
    void setRenderTrigger (dsp_core::IRenderTrigger* trigger);

    bool isBound() const { return lane.load (std::memory_order_relaxed) != nullptr; }
    int getLaneId() const { return laneId; }
    const dsp_core::LaneMixer::Lane* getBoundLane() const { return lane.load (std::memory_order_relaxed); }
    dsp_core::IRenderTrigger* getRenderTrigger() const
    {
        return renderTrigger.load (std::memory_order_relaxed);
    }

    // Tells the host the lane's new value (the value as the editor passed it, clamped into range)
    // without writing the lane again: the controller has already changed it.
    void echoToHost (double plainValue);

    //==============================================================================================
    // A restore from a thread other than the message thread reaches the lanes and bindings later,
    // on the message thread; meanwhile the slot reports the value it will have then: that of the
    // lane it will be bound to (read from the restored trees), or its unbound value when it will
    // be bound to none. Host writes in between change the held value, which the release then
    // writes into the lane. Any thread may hold; release and drop run on the message thread.

    void holdValueOf (const dsp_core::LaneMixer::Lane* restoredLane);
    // After the restore has bound the slot: a held value the lane does not have yet (a host write
    // made meanwhile) goes into the lane, and the slot reads its lane again.
    void releaseHeldValue();
    // A later restore made on the message thread replaces the one the value was held for.
    void dropHeldValue();
    bool isHoldingValue() const { return (held.load (std::memory_order_acquire) & heldFlag) != 0; }

    //==============================================================================================
    float getValue() const override;
    // Out-of-range values are clamped; a NaN is ignored.
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    juce::String getName (int maximumStringLength) const override;
    juce::String getLabel() const override { return {}; }
    // The plain value with two decimals, which getValueForText reads back.
    juce::String getText (float normalisedValue, int maximumStringLength) const override;
    // The text read as a plain value (text that is not a number reads as 0), clamped into range.
    float getValueForText (const juce::String& text) const override;
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

private:
    dsp_core::AtomicValue<double>& laneField (dsp_core::LaneMixer::Lane& record) const;
    double laneValue (const dsp_core::LaneMixer::Lane& record) const;
    float toNormalised (double plainValue) const;
    // The value as the host reads it, held or not.
    float valueOfBinding() const;
    // A plain value into the bound lane (counters advanced, renderer woken) or, unbound, the slot.
    void store (float plainValue);

    const int laneIndex;
    const Kind kind;
    const juce::NormalisableRange<float> range;

    std::atomic<dsp_core::LaneMixer::Lane*> lane { nullptr };
    std::atomic<VersionCounter*> structureVersion { nullptr };
    std::atomic<VersionCounter*> parameterVersion { nullptr };
    std::atomic<dsp_core::IRenderTrigger*> renderTrigger { nullptr };
    int laneId = 0;
    juce::String boundName;
    std::atomic<float> storedValue { 0.0f };
    std::atomic<bool> suppressHostWrite { false };
    // heldFlag with the held plain value's float bits below it, or 0: one word, so that a host
    // write and the release agree on which value the lane gets.
    static constexpr std::uint64_t heldFlag = std::uint64_t { 1 } << 32;
    std::atomic<std::uint64_t> held { 0 };

    static_assert (std::atomic<float>::is_always_lock_free && std::atomic<void*>::is_always_lock_free
                       && std::atomic<std::uint64_t>::is_always_lock_free,
                   "host writes must not lock");

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AutomationSlot)
};
} // namespace plugin_core
