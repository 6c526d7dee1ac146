#pragma once

#include "ui/kit/styles/InlineComboBoxStyle.h"
#include "ui/presets/PresetPanelStyle.h"

// The looks of the top strip's own items, built from the theme's tokens when the strip is built or
// restyled.
namespace kxd::editor_styles
{
// The full-patch preset bar: the strip's fill, a narrow save column, no outline.
Gui::PresetPanelStyle presetBar();
// The oversampling selector: the themed inline selector with its value in the primary text colour.
ui_core::InlineComboBoxStyle oversamplingSelector();
} // namespace kxd::editor_styles
