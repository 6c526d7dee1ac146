#pragma once

#include "ui/editor/HorizontalStripStyle.h"
#include "ui/kit/styles/TooltipDisplayStyle.h"
#include "ui/kit/styles/TransferFunctionPanelStyle.h"

// The editor's own style records, built from the theme's tokens when the editor builds or restyles
// its views.
namespace kxd::editor_styles
{
// The 32-px header row: a raised, outlined bar without separators.
ui_panels::HorizontalStripStyle topStrip();
// The curve panel on the bottom band's colour, with the editor's lane mixer heights.
ui_core::TransferFunctionPanelStyle transferFunctionPanel();
// The help line in the bottom band: text only, no fill and no border.
ui_core::TooltipDisplayStyle tooltipBar();
} // namespace kxd::editor_styles
