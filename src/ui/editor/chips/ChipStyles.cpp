/*
 * Builds chip styles from the theme's tokens on each call. toneChip is the base: its hover variant
 * changes one colour, and the mod-source styles copy it before adding a level bar.
 */
#include "ui/editor/chips/ChipStyles.h"

#include "ui/kit/ColorTokens.h"
#include "ui/kit/DesignTokens.h"
#include "ui/kit/EmbeddedFonts.h"

namespace kxd::editor_styles
{
namespace
{
// The bar's outline is drawn a little translucent so that the fill reads as the stronger line.
constexpr std::uint8_t barOutlineAlpha = 184;
// Weight indices passed to interFont.
constexpr int medium = 1;
constexpr int semiBold = 2;
} // namespace

// The background is transparent at rest; the chip tokens supply the hover fill, outline and corner
// radius.
ui_core::ChipStyle toneChip()
{
    const auto& colours = ui_core::tokens::colors();
    const auto& chip = ui_core::tokens::chip();
    const auto& sizes = ui_core::tokens::sizes().values;
    ui_core::ChipStyle s;
    s.labelColour = colours[11];
    s.valueColour = colours[12];
    s.valueActiveColour = colours[45];
    s.labelGap = 2;
    s.backgroundColour = juce::Colours::transparentBlack;
    s.hoverColour = chip.background;
    s.hoverAlpha = chip.backgroundAlpha;
    s.hoverBorderColour = chip.border;
    s.hoverBorderAlpha = chip.borderAlpha;
    s.hoverBorderWidth = chip.borderWidth;
    s.cornerRadius = chip.cornerRadius;
    s.valueFont = ui_core::fonts::interFont (semiBold, 13.0f);
    s.labelFont = ui_core::fonts::interFont (medium, 11.0f).withExtraKerningFactor (0.1f);
    s.paddingX = sizes[0];
    s.paddingY = sizes[4];
    return s;
}

// Identical to toneChip except for the active value's colour.
ui_core::ChipStyle toneChipHover()
{
    auto s = toneChip();
    s.valueActiveColour = ui_core::tokens::colors()[8];
    return s;
}

ui_core::ModSourceChipStyle modSourceChip()
{
    const auto& colours = ui_core::tokens::colors();
    ui_core::ModSourceChipStyle s;
    // Assigning through the base reference copies toneChip into the ChipStyle part only; the bar
    // fields are then set one by one.
    static_cast<ui_core::ChipStyle&> (s) = toneChip();
    s.showBar = true;
    s.barHeight = 10.0f;
    s.barBorderWidth = ui_core::tokens::strokes().values[1];
    s.barInset = (float) ui_core::tokens::sizes().values[4];
    s.barCornerRadius = ui_core::tokens::spacing().values[3];
    s.barFillColour = colours[12];
    s.barFillActiveColour = colours[45];
    s.barBorderColour = colours[12].withAlpha (barOutlineAlpha);
    s.barBorderActiveColour = colours[45].withAlpha (barOutlineAlpha);
    s.barBackgroundColour = colours[4];
    return s;
}

// The active value, bar fill and bar outline all take palette entry 8, the outline made
// translucent as usual.
ui_core::ModSourceChipStyle modSourceChipActive()
{
    const auto bright = ui_core::tokens::colors()[8];
    auto s = modSourceChip();
    s.valueActiveColour = bright;
    s.barFillActiveColour = bright;
    s.barBorderActiveColour = bright.withAlpha (barOutlineAlpha);
    return s;
}
} // namespace kxd::editor_styles
