/*
 * Builds the slot-to-lane table used after a state restore. Every slot starts at -1. Stored
 * bindings are checked and written in order. Then each of the first slotsPerKind lanes that no
 * slot of a kind holds takes that kind's lowest free slot.
 */
#include "plugin/RestoredSlotBindings.h"

#include <algorithm>

namespace plugin_core
{
SlotLanes planRestoredSlotBindings (const std::vector<int>& laneIds,
                                    const std::vector<StoredSlotBinding>& stored)
{
    SlotLanes plan;
    for (auto& slots : plan)
        slots.fill (-1);

    for (const auto& entry : stored)
    {
        // An entry whose index lies outside the slots or whose lane id matches no lane is skipped.
        if (entry.index < 0 || entry.index >= AutomationSlot::slotsPerKind)
            continue;
        const auto lane = std::find (laneIds.begin(), laneIds.end(), entry.laneId);
        if (lane == laneIds.end())
            continue;
        // An out-of-range kind falls back to kind 0.
        const int kind = entry.kind >= 0 && entry.kind < AutomationSlot::numKinds ? entry.kind : 0;
        // The plan stores the lane's position in laneIds, not its id. For example, ids {7, 9} and
        // the entry {index 2, laneId 9, kind 0} set kind 0, slot 2 to 1.
        plan[(size_t) kind][(size_t) entry.index] = static_cast<int> (lane - laneIds.begin());
    }

    // Continuing the example, lane 0 then takes kind 0's slot 0. Every other kind binds lanes 0
    // and 1 to slots 0 and 1.
    const int lanesWithSlots = std::min (static_cast<int> (laneIds.size()), AutomationSlot::slotsPerKind);
    for (auto& slots : plan)
        for (int lane = 0; lane < lanesWithSlots; ++lane)
        {
            if (std::find (slots.begin(), slots.end(), lane) != slots.end())
                continue;
            const auto free = std::find (slots.begin(), slots.end(), -1);
            if (free == slots.end())
                break; // every slot of the kind is taken
            *free = lane;
        }
    return plan;
}
} // namespace plugin_core
