#pragma once

#include <cstdint>

namespace plugin_core
{
// Why a snapshot is applied. Restore treats every reason alike; callers pass it for their own
// bookkeeping.
enum class ApplyReason : std::uint8_t
{
    UndoRedo = 1,   // undo, redo and cancelled edits
    PresetLoad = 2, // preset and transfer-function loads
};
} // namespace plugin_core
