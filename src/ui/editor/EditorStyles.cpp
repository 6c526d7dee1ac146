/*
 * Builds three style records by writing token colours, token sizes, a typeface and fixed pixel
 * values into default-constructed styles. Each call reads the tokens anew, so a record built after
 * the tokens change reflects their new values.
 */
#include "ui/editor/EditorStyles.h"

#include "ui/kit/ColorTokens.h"
#include "ui/kit/ColourRamps.h"
#include "ui/kit/DesignTokens.h"
#include "ui/kit/TextStyle.h"

namespace kxd::editor_styles
{
ui_panels::HorizontalStripStyle topStrip()
{
    const auto& colours = ui_core::tokens::colors();
    const auto& sizes = ui_core::tokens::sizes().values;
    ui_panels::HorizontalStripStyle s;
    // Entries are picked from the token colour and size tables; the strip and the curve panel
    // share a 6 px radius and the same faint shadow offset by 1 px.
    s.backgroundColour = colours[0];
    s.backgroundAlpha = 1.0f;
    s.borderColour = colours[18];
    s.borderAlpha = 0.3f;
    s.borderWidth = 1.0f;
    s.cornerRadius = 6.0f;
    s.shadowAlpha = 0.06f;
    s.shadowOffsetY = 1;
    s.shadowRadius = 3;
    s.gap = sizes[6];
    s.paddingX = sizes[0];
    s.paddingY = sizes[6];
    // HorizontalStrip draws separators only when separatorAlpha is above 0, so with alpha 0 the
    // colour, width and inset set here have no visible effect.
    s.separatorColour = juce::Colours::white;
    s.separatorAlpha = 0.0f;
    s.separatorWidth = 1.0f;
    s.separatorInset = 0.25f;
    return s;
}

ui_core::TransferFunctionPanelStyle transferFunctionPanel()
{
    ui_core::TransferFunctionPanelStyle s;
    s.backgroundColour = ui_core::tokens::colors()[1];
    s.backgroundAlpha = 1.0f;
    s.cornerRadius = 6.0f;
    s.shadowAlpha = 0.06f;
    s.shadowOffsetY = 1;
    s.shadowRadius = 3;
    s.laneMixerExpandedHeight = 115;
    s.laneMixerCollapsedHeight = 70;
    return s;
}

ui_core::TooltipDisplayStyle tooltipBar()
{
    const auto& input = ui_core::tokens::input();
    ui_core::TooltipDisplayStyle s;
    s.backgroundColour = input.background;
    s.textColour = ui_core::tokens::neutralRamp (6);
    s.font = juce::Font (ui_core::tokens::typeface (ui_core::FontFamily::Nunito, ui_core::FontWeight::Medium))
                 .withHeight (16.05f)
                 .withExtraKerningFactor (0.05f);
    s.paddingX = ui_core::tokens::sizes().values[1];
    // Zero border width and zero background opacity leave only the text showing.
    s.cornerRadius = 0.0f;
    s.borderColour = input.border;
    s.borderWidth = 0.0f;
    s.backgroundOpacity = 0.0f;
    return s;
}
} // namespace kxd::editor_styles
