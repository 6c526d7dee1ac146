/*
 * Builds the preset bar's and the oversampling selector's styles from the theme's current tokens
 * on each call.
 */
#include "ui/editor/TopStripStyles.h"

#include "ui/kit/ColorTokens.h"
#include "ui/kit/DesignTokens.h"
#include "ui/kit/Styles.h"

namespace kxd::editor_styles
{
Gui::PresetPanelStyle presetBar()
{
    const auto& colours = ui_core::tokens::colors();
    Gui::PresetPanelStyle s;
    s.backgroundColour = colours[0];
    s.backgroundAlpha = 1.0f;
    s.borderColour = colours[18];
    s.borderAlpha = 0.0f;
    s.borderWidth = 1.0f;
    s.cornerRadius = 6.0f;
    s.shadowAlpha = 0.06f;
    s.shadowOffsetY = 1;
    s.shadowRadius = 3;
    s.saveButtonWidth = 28;
    s.columnGap = ui_core::tokens::sizes().values[6];
    return s;
}

// Starts from the shared inline combo box style and changes only the value colour.
ui_core::InlineComboBoxStyle oversamplingSelector()
{
    auto s = ui_core::styles::inlineComboBox();
    s.valueColour = ui_core::tokens::colors()[8];
    return s;
}
} // namespace kxd::editor_styles
