#pragma once

#include "ui/kit/styles/ThemeOverlayStyle.h"

namespace kxd::editor_styles
{
// The "Customize Colors" box over a darkened editor, in the theme in force when it is called:
// the box restyles itself with every preview.
ui_core::ThemeOverlayStyle themeOverlay();
} // namespace kxd::editor_styles
