/*
 * Default tool hooks: activation, deactivation and theming do nothing and the status text is
 * empty, so a tool overrides only what it needs.
 */
#include "ui/curve_editor/EditingToolBase.h"

namespace transfer_function_editor
{
EditingToolBase::EditingToolBase (Controllers::CurveEditorController& editingController)
    : controller (&editingController)
{
}

void EditingToolBase::activate (const Snapshot&) { }

void EditingToolBase::deactivate() { }

juce::String EditingToolBase::getStatusText() const
{
    return {};
}

void EditingToolBase::applyTheme() { }
} // namespace transfer_function_editor
