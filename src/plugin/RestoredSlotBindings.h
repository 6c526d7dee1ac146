#pragma once

#include "plugin/AutomationSlot.h"

#include <array>
#include <vector>

namespace plugin_core
{
// One binding as a host state stores it: the slot's index within its kind, the id of its lane and
// the kind (values as read, not yet checked).
struct StoredSlotBinding
{
    int index = -1;
    int laneId = 0;
    int kind = 0;
};

// For every kind and slot, the index of the lane in use it is bound to, or -1.
using SlotLanes = std::array<std::array<int, AutomationSlot::slotsPerKind>, AutomationSlot::numKinds>;

// The bindings after a state restore over lanes with these ids: the stored ones first, in order (an
// index outside the slots or an id no lane has is dropped, an unknown kind counts as amount, a later
// entry for the same slot wins), then each lane left without a slot of a kind takes the lowest free
// slot of that kind. The restore binds by it, and a restore from another thread reads from it the
// values its slots will have before the lanes are in.
SlotLanes planRestoredSlotBindings (const std::vector<int>& laneIds,
                                    const std::vector<StoredSlotBinding>& stored);
} // namespace plugin_core
