#pragma once

#include <cstdint>

namespace transfer_function_editor::UI::ToolbarMenuBuilder
{
// How strongly the display draws its snap grid; a view setting, never an undo step.
enum class GridStrength : std::uint8_t
{
    Faint = 0,
    Medium = 1,
    Strong = 2,
};
} // namespace transfer_function_editor::UI::ToolbarMenuBuilder
