#include "plugin/AutomationSlot.h"

#include "formats/DecimalNumber.h"

#include <bit>
#include <cmath>

namespace plugin_core
{
namespace
{
constexpr const char* idPrefixes[AutomationSlot::numKinds] = { "auto_slot_", "auto_mod1_slot_",
                                                               "auto_mod2_slot_", "auto_morph_slot_" };
constexpr const char* nameSuffixes[AutomationSlot::numKinds] = { " Amount", " Mod 1 Depth", " Mod 2 Depth",
                                                                 " Morph Depth" };

// The lane field a slot kind follows, for a lane record or a read-only one.
template <typename Record>
auto& fieldOf (Record& record, AutomationSlot::Kind kind)
{
    switch (kind)
    {
        case AutomationSlot::modulation1:
            return record.modulationDepth[0];
        case AutomationSlot::modulation2:
            return record.modulationDepth[1];
        case AutomationSlot::morphDepth:
            return record.blendDepth;
        case AutomationSlot::amount:
        default:
            return record.amplitude;
    }
}

float rangeStartFor (AutomationSlot::Kind kind)
{
    return kind == AutomationSlot::amount ? 0.0f : -1.0f;
}
} // namespace

AutomationSlot::AutomationSlot (int slotLaneIndex, Kind slotKind)
    : juce::RangedAudioParameter (juce::ParameterID { makeId (slotLaneIndex, slotKind), 1 },
                                  makeDefaultName (slotLaneIndex, slotKind))
    , laneIndex (slotLaneIndex)
    , kind (slotKind)
    , range (rangeStartFor (slotKind), 1.0f, 0.0f, 1.0f)
{
}

juce::String AutomationSlot::makeId (int slotLaneIndex, Kind slotKind)
{
    return idPrefixes[slotKind] + juce::String (slotLaneIndex);
}

juce::String AutomationSlot::makeDefaultName (int laneNumber, Kind slotKind)
{
    return "Lane " + juce::String (laneNumber).paddedLeft ('0', 2) + nameSuffixes[slotKind];
}

//==================================================================================================
void AutomationSlot::bind (dsp_core::LaneMixer::Lane& laneToFollow, const juce::String& name,
                           VersionCounter& structureCounter, VersionCounter& parameterCounter,
                           dsp_core::IRenderTrigger* trigger)
{
    boundName = name;
    laneId = laneToFollow.laneId;
    structureVersion.store (&structureCounter, std::memory_order_relaxed);
    parameterVersion.store (&parameterCounter, std::memory_order_relaxed);
    renderTrigger.store (trigger, std::memory_order_relaxed);
    // Last, so that a host write that sees the lane finds the counters set.
    lane.store (&laneToFollow, std::memory_order_release);
}

void AutomationSlot::moveTo (dsp_core::LaneMixer::Lane& laneToFollow, const juce::String& name)
{
    lane.store (&laneToFollow, std::memory_order_release);
    boundName = name;
}

void AutomationSlot::unbind()
{
    lane.store (nullptr, std::memory_order_release);
    structureVersion.store (nullptr, std::memory_order_relaxed);
    parameterVersion.store (nullptr, std::memory_order_relaxed);
    renderTrigger.store (nullptr, std::memory_order_relaxed);
    laneId = 0;
    boundName = {};
    storedValue.store (0.0f, std::memory_order_relaxed);
}

void AutomationSlot::setRenderTrigger (dsp_core::IRenderTrigger* trigger)
{
    renderTrigger.store (trigger, std::memory_order_relaxed);
}

void AutomationSlot::echoToHost (double plainValue)
{
    suppressHostWrite.store (true, std::memory_order_relaxed);
    setValueNotifyingHost (toNormalised (plainValue));
    suppressHostWrite.store (false, std::memory_order_relaxed);
}

//==================================================================================================
dsp_core::AtomicValue<double>& AutomationSlot::laneField (dsp_core::LaneMixer::Lane& record) const
{
    return fieldOf (record, kind);
}

double AutomationSlot::laneValue (const dsp_core::LaneMixer::Lane& record) const
{
    return fieldOf (record, kind).load();
}

float AutomationSlot::toNormalised (double plainValue) const
{
    // The lane may hold values outside the slot's range (amplitudes set through the model are not
    // limited, events carry values as passed); the range asserts on them unless they are clamped.
    // Limited before it narrows to float: a double past the float range has no float to become.
    if (std::isnan (plainValue))
        return range.convertTo0to1 (0.0f);
    return range.convertTo0to1 (
        static_cast<float> (juce::jlimit<double> (range.start, range.end, plainValue)));
}

float AutomationSlot::valueOfBinding() const
{
    if (auto* record = lane.load (std::memory_order_acquire))
        return toNormalised (laneValue (*record));
    return toNormalised (storedValue.load (std::memory_order_relaxed));
}

float AutomationSlot::getValue() const
{
    const auto word = held.load (std::memory_order_acquire);
    if ((word & heldFlag) != 0)
        return toNormalised (std::bit_cast<float> (static_cast<std::uint32_t> (word)));
    return valueOfBinding();
}

void AutomationSlot::setValue (float newValue)
{
    if (suppressHostWrite.load (std::memory_order_relaxed) || std::isnan (newValue))
        return;

    const float plain = range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, newValue));
    // While a restore's lanes are on their way the write replaces the held value, and the release
    // takes it into the restored lane: the lane the slot follows now is about to be replaced.
    auto word = held.load (std::memory_order_acquire);
    while ((word & heldFlag) != 0)
        if (held.compare_exchange_weak (word, heldFlag | std::bit_cast<std::uint32_t> (plain),
                                        std::memory_order_acq_rel, std::memory_order_acquire))
            return;
    store (plain);
}

void AutomationSlot::holdValueOf (const dsp_core::LaneMixer::Lane* restoredLane)
{
    float plain = 0.0f; // a bound slot that will be bound to none is unbound, which stores 0
    if (restoredLane != nullptr)
        plain = static_cast<float> (laneValue (*restoredLane));
    else if (!isBound())
        plain = storedValue.load (std::memory_order_relaxed);
    held.store (heldFlag | std::bit_cast<std::uint32_t> (plain), std::memory_order_release);
}

void AutomationSlot::releaseHeldValue()
{
    auto word = held.load (std::memory_order_acquire);
    while ((word & heldFlag) != 0)
    {
        const float plain = std::bit_cast<float> (static_cast<std::uint32_t> (word));
        if (valueOfBinding() != toNormalised (plain))
            store (plain);
        // A host write since the load changed the word: the loop stores that one too.
        if (held.compare_exchange_weak (word, 0, std::memory_order_acq_rel, std::memory_order_acquire))
            return;
    }
}

void AutomationSlot::dropHeldValue()
{
    held.store (0, std::memory_order_release);
}

void AutomationSlot::store (float plain)
{
    auto* record = lane.load (std::memory_order_acquire);
    if (record == nullptr)
    {
        storedValue.store (plain, std::memory_order_relaxed);
        return;
    }

    // No change callback and no display update: the render thread notices the counters.
    laneField (*record) = static_cast<double> (plain);
    if (auto* counter = structureVersion.load (std::memory_order_relaxed))
        counter->fetch_add (1);
    if (auto* counter = parameterVersion.load (std::memory_order_relaxed))
        counter->fetch_add (1);
    if (auto* trigger = renderTrigger.load (std::memory_order_relaxed))
        trigger->requestRender();
}

float AutomationSlot::getDefaultValue() const
{
    return range.convertTo0to1 (0.0f);
}

juce::String AutomationSlot::getName (int maximumStringLength) const
{
    // The name given at creation is the unbound one.
    return (isBound() ? boundName : name).substring (0, maximumStringLength);
}

juce::String AutomationSlot::getText (float normalisedValue, int maximumStringLength) const
{
    const float value = std::isnan (normalisedValue) ? 0.0f : juce::jlimit (0.0f, 1.0f, normalisedValue);
    return juce::String (range.convertFrom0to1 (value), 2).substring (0, maximumStringLength);
}

float AutomationSlot::getValueForText (const juce::String& text) const
{
    // The host's text may be anything a user typed: an exponent too long for the framework's reader
    // saturates instead of wrapping around.
    return toNormalised (plugin_preset::readDecimalNumber (text.trim()));
}
} // namespace plugin_core
