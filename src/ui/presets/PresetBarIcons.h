#pragma once

#include "ui/kit/IconButton.h"

#include <memory>

// The icon-button looks of the top strip and the preset step chevrons, shared by the preset bar,
// the top strip and the impulse-response pill box. Styles are built from the current tokens, so a
// theme change reaches a button when its owner builds the style again.
namespace Gui
{
// The toggle icon look with the primary accent on hover and when toggled, outlined when toggled.
ui_core::IconButtonStyle makeTopBarIconStyle();
// The same with a larger icon (size 25, padding 3).
ui_core::IconButtonStyle makeTopBarLargeIconStyle();

// "previous preset" (up chevron) and "next preset" (down chevron) in the small icon look.
std::unique_ptr<ui_core::IconButton> makePreviousPresetButton();
std::unique_ptr<ui_core::IconButton> makeNextPresetButton();

// A floppy disk for the save button: 32 x 32, one-pixel round strokes in black.
extern const char* const floppyDiskSvg;
// The "NEW" badge of the init button, filled black.
extern const char* const newBadgeSvg;
} // namespace Gui
