#pragma once

namespace transfer_function_editor
{
// The editing tools, by the index the tool coordinator and snapshots store.
enum class EditingTool : int
{
    Paint = 0,
    Harmonic = 1,
    Spline = 2,
    Equation = 3,
    Preset = 4,
};
} // namespace transfer_function_editor
