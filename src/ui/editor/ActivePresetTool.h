#pragma once

#include "ui/curve_editor/PresetTool.h"
#include "ui/curve_editor/TransferFunctionPanel.h"

namespace kxd::editor
{
// The curve panel's preset tool while it is the active tool, else null.
inline transfer_function_editor::PresetTool*
activePresetTool (transfer_function_editor::TransferFunctionPanel* panel)
{
    auto* coordinator = panel != nullptr ? panel->getToolCoordinator() : nullptr;
    if (coordinator == nullptr
        || coordinator->getActiveTool() != transfer_function_editor::EditingTool::Preset)
        return nullptr;
    return dynamic_cast<transfer_function_editor::PresetTool*> (coordinator->getActiveToolComponent());
}
} // namespace kxd::editor
