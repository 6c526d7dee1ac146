/*
 * Builds a ThemeOverlayStyle from the design tokens in force at the moment of the call. Colours,
 * fonts and spacing are copied by value, so a style that was built earlier keeps the old theme
 * until it is built again.
 */
#include "ui/editor/theme/ThemeOverlayStyles.h"

#include "ui/kit/ColorTokens.h"
#include "ui/kit/DesignTokens.h"
#include "ui/kit/Styles.h"
#include "ui/kit/TextStyle.h"

namespace kxd::editor_styles
{
ui_core::ThemeOverlayStyle themeOverlay()
{
    const auto& colours = ui_core::tokens::colors();
    const auto& spacing = ui_core::tokens::spacing().values;
    const auto& sizes = ui_core::tokens::sizes().values;
    ui_core::ThemeOverlayStyle s;
    s.backdropColour = colours[5];
    // EditorThemeOverlay::paint applies this alpha to the backdrop colour when it fills the whole
    // editor.
    s.backdropAlpha = 0.7f;
    s.panelColour = colours[1];
    s.borderColour = colours[17];
    s.cornerRadius = spacing[7];
    s.borderWidth = ui_core::tokens::strokes().values[1];
    s.boxPadding = 24;
    s.panelWidth = 320;
    s.titleColour = colours[8];
    s.titleFont = ui_core::tokens::resolveTextStyle (ui_core::tokens::titleText).font;
    s.labelColour = colours[11];
    s.labelFont = ui_core::tokens::resolveTextStyle (ui_core::tokens::captionText).font;
    s.valueColour = colours[8];
    // Values use the same font as labels.
    s.valueFont = s.labelFont;
    // The glow switch off and on: its box and its tick, which the sliders' tracks and thumbs share.
    s.trackColour = colours[16];
    s.thumbColour = colours[8];
    s.rowHeight = 20;
    s.rowGap = sizes[7];
    s.swatchSize = 20;
    s.controlCornerRadius = spacing[1];
    // The buttons take the kit's shared text-button style, built at this same call.
    s.buttons = ui_core::styles::textButton();
    s.buttonHeight = 28;
    s.buttonGap = sizes[6];
    return s;
}
} // namespace kxd::editor_styles
