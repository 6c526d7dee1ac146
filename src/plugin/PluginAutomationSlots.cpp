/*
 * Keeps fixed pools of host-automatable slot parameters, one array per kind, and ties each slot to
 * a lane of the transfer function's lane mixer. createAutomationSlots creates every slot once and
 * hands it to the processor, while the arrays keep raw pointers. The first binding pairs slot i
 * with lane i. When lanes change, syncAutomationSlots moves each bound slot to the lane with its
 * id, releases slots whose lane is gone, gives free slots to lanes without one, and tells the host
 * if anything changed. Controller events come back through the same slots: lane value changes are
 * echoed to the host, and a lane count change triggers that resync.
 */
#include "plugin/PluginAudioProcessor.h"

#include "editing/CurveEditorController.h"

using plugin_core::AutomationSlot;

juce::String PluginAudioProcessor::makeAutomationSlotName (int laneIndex, AutomationSlot::Kind kind)
{
    return AutomationSlot::makeDefaultName (laneIndex, kind);
}

PluginAudioProcessor::AutomationSlotArray& PluginAudioProcessor::slotsOfKind (AutomationSlot::Kind kind)
{
    // Each named kind has its own array. Any other value falls to amountSlots, so the function
    // always returns a real array.
    switch (kind)
    {
        case AutomationSlot::modulation1:
            return modulation1Slots;
        case AutomationSlot::modulation2:
            return modulation2Slots;
        case AutomationSlot::morphDepth:
            return morphDepthSlots;
        case AutomationSlot::amount:
        default:
            return amountSlots;
    }
}

AutomationSlot* PluginAudioProcessor::getAutomationSlot (AutomationSlot::Kind kind, int index)
{
    // The index is checked against the per-kind size before the array is read, so an out-of-range
    // request gets nullptr instead of a read past the array.
    if (index < 0 || index >= AutomationSlot::slotsPerKind)
        return nullptr;
    return slotsOfKind (kind)[(size_t) index];
}

void PluginAudioProcessor::createAutomationSlots()
{
    for (int k = 0; k < AutomationSlot::numKinds; ++k)
    {
        const auto kind = static_cast<AutomationSlot::Kind> (k);
        auto& slots = slotsOfKind (kind);
        for (int i = 0; i < AutomationSlot::slotsPerKind; ++i)
        {
            // The array keeps the raw pointer taken before release(). Ownership passes to the
            // processor through addParameter, so the arrays must never delete their entries.
            auto slot = std::make_unique<AutomationSlot> (i, kind);
            slots[(size_t) i] = slot.get();
            addParameter (slot.release());
        }
    }
}

void PluginAudioProcessor::bindSlot (AutomationSlot& slot, int laneIndex, AutomationSlot::Kind kind)
{
    // laneIndex is not checked here; every caller keeps it below both numLanes and slotsPerKind.
    // Along with its lane and name, the slot gets the lane mixer's version counters and the render
    // trigger.
    auto& lanes = transferFunction.getLaneMixer();
    slot.bind (lanes.lanes[(size_t) laneIndex], makeAutomationSlotName (laneIndex, kind),
               lanes.structureVersion, lanes.parameterVersion, transferFunction.getRenderTrigger());
}

void PluginAudioProcessor::bindAutomationSlotsToLanes (AutomationSlotArray& slots, AutomationSlot::Kind kind)
{
    // Binding is by position: slot i takes lane i. With 3 lanes, slots 0 to 2 are bound and the
    // others are left as they are. Lanes at or past slotsPerKind get no slot.
    const int count =
        std::min (transferFunction.getLaneMixer().numLanes.load(), AutomationSlot::slotsPerKind);
    for (int i = 0; i < count; ++i)
        bindSlot (*slots[(size_t) i], i, kind);
}

bool PluginAudioProcessor::bindUnslottedLanes (AutomationSlotArray& slots, AutomationSlot::Kind kind)
{
    const auto& lanes = transferFunction.getLaneMixer();
    const int count = std::min (lanes.numLanes.load(), AutomationSlot::slotsPerKind);
    bool changed = false;
    for (int i = 0; i < count; ++i)
    {
        // A lane counts as slotted by address, so slots must already point at their lanes' current
        // places; rebindAutomationSlots moves them before calling this. Example: three lanes, slot
        // 0 holding lane 1, the rest free: lane 0 takes slot 1, lane 1 is skipped, lane 2 takes
        // slot 2.
        const auto* lane = &lanes.lanes[(size_t) i];
        const bool hasSlot =
            std::any_of (slots.begin(), slots.end(),
                         [lane] (const AutomationSlot* slot) { return slot->getBoundLane() == lane; });
        if (hasSlot)
            continue;
        const auto freeSlot = std::find_if (slots.begin(), slots.end(),
                                            [] (const AutomationSlot* slot) { return !slot->isBound(); });
        if (freeSlot == slots.end())
            continue; // every slot is taken: this lane has none
        bindSlot (**freeSlot, i, kind);
        changed = true;
    }
    return changed;
}

void PluginAudioProcessor::bindFreeAutomationSlots (AutomationSlotArray& slots, AutomationSlot::Kind kind)
{
    bindUnslottedLanes (slots, kind);
}

bool PluginAudioProcessor::rebindAutomationSlots (AutomationSlotArray& slots, AutomationSlot::Kind kind)
{
    auto& lanes = transferFunction.getLaneMixer();
    // The id search covers all lanes, not only the first slotsPerKind, so a slot follows its
    // lane's id even past that count.
    const int count = lanes.numLanes.load();
    bool changed = false;

    // Bound slots follow their lane by id to wherever it is now, or let go when it is gone.
    for (auto* slot : slots)
    {
        if (!slot->isBound())
            continue;
        changed = true;
        int found = -1;
        for (int k = 0; k < count && found < 0; ++k)
            if (lanes.lanes[(size_t) k].laneId == slot->getLaneId())
                found = k;
        if (found >= 0)
            slot->moveTo (lanes.lanes[(size_t) found], makeAutomationSlotName (found, kind));
        else
            slot->unbind();
    }

    // The bind call stands first so that || cannot skip it when changed is already true.
    return bindUnslottedLanes (slots, kind) || changed;
}

void PluginAudioProcessor::syncAutomationSlots()
{
    bool changed = false;
    for (int k = 0; k < AutomationSlot::numKinds; ++k)
    {
        const auto kind = static_cast<AutomationSlot::Kind> (k);
        // The same order for the same reason: every kind is rebound even after an earlier kind
        // reported a change. Only parameter info is flagged, so hosts re-read the slots' names.
        changed = rebindAutomationSlots (slotsOfKind (kind), kind) || changed;
    }
    if (changed)
        updateHostDisplay (ChangeDetails().withParameterInfoChanged (true));
}

void PluginAudioProcessor::bindAutomationSlotsToLanes()
{
    for (int k = 0; k < AutomationSlot::numKinds; ++k)
    {
        const auto kind = static_cast<AutomationSlot::Kind> (k);
        bindAutomationSlotsToLanes (slotsOfKind (kind), kind);
    }
}

void PluginAudioProcessor::giveRenderTriggerToAutomationSlots()
{
    auto* trigger = transferFunction.getRenderTrigger();
    for (int k = 0; k < AutomationSlot::numKinds; ++k)
        for (auto* slot : slotsOfKind (static_cast<AutomationSlot::Kind> (k)))
            if (slot->isBound())
                slot->setRenderTrigger (trigger);
}

void PluginAudioProcessor::echoLaneValueToHost (AutomationSlotArray& slots, int laneId, double value)
{
    // The first bound slot of the lane, in slot order; a lane without one is not automatable.
    for (auto* slot : slots)
    {
        if (slot->isBound() && slot->getLaneId() == laneId)
        {
            slot->echoToHost (value);
            return;
        }
    }
}

void PluginAudioProcessor::subscribeAutomationToControllerEvents()
{
    amplitudeSubscription = controller->laneAmplitudeChanged.subscribe (
        [this] (const tfe::events::LaneAmplitudeChanged& event)
        { echoLaneValueToHost (amountSlots, event.laneId, event.amplitude); });
    blendDepthSubscription = controller->laneBlendDepthChanged.subscribe (
        [this] (const tfe::events::LaneBlendDepthChanged& event)
        { echoLaneValueToHost (morphDepthSlots, event.laneId, event.blendDepth); });
    modulationDepthSubscription = controller->laneModulationDepthChanged.subscribe (
        [this] (const tfe::events::LaneModulationDepthChanged& event) {
            // A depth event for slot 0 goes to the first modulation pool; any other slot number
            // goes to the second.
            echoLaneValueToHost (event.slot == 0 ? modulation1Slots : modulation2Slots, event.laneId,
                                 event.depth);
        });
    laneCountSubscription = controller->laneCountChanged.subscribe (
        [this] (const tfe::events::LaneCountChanged&) { syncAutomationSlots(); });
}
