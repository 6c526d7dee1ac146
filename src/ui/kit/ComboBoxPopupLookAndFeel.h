#pragma once

#include "ui/kit/styles/PopupMenuStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui_core
{
// The look of the kit's framework pop-up menus: their font and four colours from a style record.
// Until the first style that differs from the record default, menus keep the framework's colours.
class ComboBoxPopupLookAndFeel : public juce::LookAndFeel_V4
{
public:
    ComboBoxPopupLookAndFeel() = default;

    // Does nothing when the record equals the current one.
    void setStyle (const PopupMenuStyle& newStyle);
    const PopupMenuStyle& getStyle() const noexcept { return style; }

    juce::Font getPopupMenuFont() override;

private:
    PopupMenuStyle style;
};
} // namespace ui_core
