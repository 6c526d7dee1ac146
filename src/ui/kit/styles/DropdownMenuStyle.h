#pragma once

#include <juce_graphics/juce_graphics.h>

#include "ui/kit/styles/PopupMenuStyle.h"

namespace ui_core
{
// Context and option menus; only the pop-up part is read.
struct DropdownMenuStyle
{
    PopupMenuStyle popup;

    bool operator== (const DropdownMenuStyle&) const = default;
};
} // namespace ui_core
