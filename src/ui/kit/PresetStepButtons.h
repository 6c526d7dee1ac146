#pragma once

#include "ui/kit/IconButton.h"

#include <memory>

namespace ui_core
{
// The "previous preset" button unstyled and without an icon; the preset-step builders style it.
std::unique_ptr<IconButton> makePreviousPresetIconButton();

// The preset step buttons styled as navigation icons, with their chevrons and tooltips.
std::unique_ptr<IconButton> createPreviousPresetButton();
std::unique_ptr<IconButton> createNextPresetButton();
} // namespace ui_core
