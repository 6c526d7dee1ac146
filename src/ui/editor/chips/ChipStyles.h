#pragma once

#include "ui/kit/styles/ChipStyle.h"
#include "ui/kit/styles/ModSourceChipStyle.h"

// The looks of the settings strip's chips, built from the theme's tokens whenever they are called,
// so a theme change reaches the chips when their owner restyles them.
namespace kxd::editor_styles
{
// A tone or character chip at rest: muted caption and value, the value in the accent colour while
// the chip is active, the chip tokens' overlay while hovered.
ui_core::ChipStyle toneChip();
// The tone chip's look while hovered, selected or emphasised: the active value brightened.
ui_core::ChipStyle toneChipHover();
// A slot chip: the tone chip's rows, with a level bar in place of the value text.
ui_core::ModSourceChipStyle modSourceChip();
// A slot chip while shown in its active style: the lit value, bar and outline brightened.
ui_core::ModSourceChipStyle modSourceChipActive();
} // namespace kxd::editor_styles
