/*
 * Builds the settings area's style records afresh from the theme's current tokens on each call.
 * panelTokens gathers four neutral ramp steps; the panel and mixer read-out builders take their
 * fills and metrics from it. softAlpha is the one translucency shared by the read-out's unit and
 * the pills' outlines and divider.
 */
#include "ui/editor/SettingsAreaStyles.h"

#include "ui/kit/ColorTokens.h"
#include "ui/kit/ColourRamps.h"
#include "ui/kit/DesignTokens.h"
#include "ui/kit/EmbeddedFonts.h"

namespace kxd::editor_styles
{
namespace
{
// The alpha byte the read-out's unit and the pills' outlines use.
constexpr juce::uint8 softAlpha = 184;

// Inter at the given weight and height, spaced out by the extra kerning factor.
juce::Font interFontWithTracking (int weight, float height, float tracking)
{
    return ui_core::fonts::interFont (weight, height).withExtraKerningFactor (tracking);
}
} // namespace

// Only the four neutral colours are filled in here; the metrics keep PanelTokens' defaults.
PanelTokens panelTokens()
{
    PanelTokens t;
    t.neutral1 = ui_core::tokens::neutralRamp (1);
    t.neutral2 = ui_core::tokens::neutralRamp (2);
    t.neutral3 = ui_core::tokens::neutralRamp (3);
    t.neutral8 = ui_core::tokens::neutralRamp (8);
    return t;
}

// The six entries per list give each layer's colour in order. Under the pointer, layers 0, 1, 3
// and 5 change, while layers 2 and 4 stay at neutral step 0 in both states.
ui_core::MultiLayerLogoButtonStyle logoButton()
{
    const auto& colours = ui_core::tokens::colors();
    auto neutral = [] (std::size_t step) { return ui_core::tokens::neutralRamp (step); };
    ui_core::MultiLayerLogoButtonStyle s;
    s.layerColours = { neutral (8), neutral (8), neutral (0), neutral (8), neutral (0), neutral (8) };
    s.layerHoverColours = { neutral (9), ui_core::tokens::primaryRamp (10),
                            neutral (0), neutral (9),
                            neutral (0), colours[45] };
    s.logoSize = 54;
    s.padding = 2;
    s.cornerRadius = 6.0f;
    return s;
}

// Every alpha and the border width are zero, so background, outline, shadow and separators all
// vanish. Only gap and paddingX shape the strip.
ui_panels::HorizontalStripStyle settingsStrip()
{
    const auto& colours = ui_core::tokens::colors();
    ui_panels::HorizontalStripStyle s;
    s.backgroundColour = colours[1];
    s.backgroundAlpha = 0.0f;
    s.borderColour = colours[18];
    s.borderAlpha = 0.0f;
    s.borderWidth = 0.0f;
    s.cornerRadius = 0.0f;
    s.shadowAlpha = 0.0f;
    s.shadowOffsetY = 0;
    s.shadowRadius = 0;
    s.gap = 4;
    s.paddingX = 6;
    s.paddingY = 0;
    s.separatorColour = juce::Colours::white;
    s.separatorAlpha = 0.0f;
    s.separatorWidth = 1.0f;
    s.separatorInset = 0.0f;
    return s;
}

// The body is neutral step 3 at 0.7 alpha, outlined in the same colour. Linked connectors use
// palette entry 45 at full strength; unlinked ones use entry 8 at 0.25.
ui_panels::ControlPanelStyle controlPanel()
{
    const auto& colours = ui_core::tokens::colors();
    const auto tokens = panelTokens();
    ui_panels::ControlPanelStyle s;
    s.backgroundColour = tokens.neutral3;
    s.backgroundAlpha = 0.7f;
    s.borderColour = tokens.neutral3;
    s.borderAlpha = tokens.borderAlpha;
    s.borderWidth = tokens.borderWidth;
    s.cornerRadius = tokens.cornerRadius;
    s.shadowAlpha = tokens.shadowAlpha;
    s.shadowOffsetY = tokens.shadowOffsetY;
    s.shadowRadius = tokens.shadowRadius;
    s.knobSpacing = 4;
    s.labelGap = tokens.labelGap;
    s.padding = 2;
    s.connectorWidth = 1.5f;
    s.connectorCornerRadius = 6.0f;
    s.connectorGap = 3.0f;
    s.linkedConnectorColour = colours[45];
    s.linkedConnectorAlpha = 1.0f;
    s.unlinkedConnectorColour = colours[8];
    s.unlinkedConnectorAlpha = 0.25f;
    return s;
}

// Rest, hot and pressed backgrounds step through neutral 2, 3 and 1, all at 0.6 alpha. The unit is
// the value's colour made translucent by softAlpha.
ui_core::MixerDisplayStyle mixerDisplay()
{
    const auto& colours = ui_core::tokens::colors();
    const auto tokens = panelTokens();
    ui_core::MixerDisplayStyle s;
    s.valueFont = ui_core::fonts::monoFont (14.0f);
    s.labelFont = interFontWithTracking (1, 11.0f, 0.1f);
    s.unitFont = ui_core::fonts::interFont (1, 11.0f);
    s.labelColour = colours[11];
    s.valueColour = colours[45];
    s.unitColour = colours[45].withAlpha (softAlpha);
    s.backgroundColour = tokens.neutral2;
    s.backgroundAlpha = 0.6f;
    s.backgroundHotColour = tokens.neutral3;
    s.backgroundHotAlpha = 0.6f;
    s.backgroundPressedColour = tokens.neutral1;
    s.backgroundPressedAlpha = 0.6f;
    s.borderColour = tokens.neutral3;
    s.borderAlpha = 0.8f;
    s.borderWidth = 1.0f;
    s.cornerRadius = 6.0f;
    s.paddingX = 2;
    s.paddingY = 2;
    return s;
}

// When on, a pill is filled with palette entry 45 and its text uses entry 1. When off, text,
// outline and divider share entry 12, with the outlines softened by softAlpha.
ui_core::PillboxStyle pillbox()
{
    const auto& colours = ui_core::tokens::colors();
    ui_core::PillboxStyle s;
    s.font = interFontWithTracking (2, 10.0f, 0.1f);
    s.textColour = colours[12];
    s.textOnColour = colours[1];
    s.borderColour = colours[12].withAlpha (softAlpha);
    s.borderOnColour = colours[45].withAlpha (softAlpha);
    s.fillOnColour = colours[45];
    s.dividerColour = colours[12].withAlpha (softAlpha);
    s.borderWidth = ui_core::tokens::strokes().values[1];
    s.cornerRadius = ui_core::tokens::spacing().values[3];
    s.paddingX = ui_core::tokens::sizes().values[6];
    s.paddingY = 1;
    return s;
}

// Transparent at rest. Hover and pressed fills and their alphas come from button variant 5, and
// the focus ring is switched off.
ui_core::IconButtonStyle gainLinkButton()
{
    const auto& colours = ui_core::tokens::colors();
    const auto& group = ui_core::tokens::button().variants[5];
    ui_core::IconButtonStyle s;
    s.iconColour = colours[55];
    s.iconHoverColour = colours[54];
    s.iconPressedColour = colours[57];
    s.iconDisabledColour = colours[58];
    s.backgroundColour = juce::Colours::transparentBlack;
    s.backgroundHoverColour = group.fillHover;
    s.backgroundPressedColour = group.fillPressed;
    s.focusRingColour = colours[19];
    s.iconToggledColour = ui_core::tokens::iconButton().colours[2];
    s.toggledBorderColour = colours[19];
    s.hoverAlpha = group.alphas[1];
    s.pressedAlpha = group.alphas[2];
    s.cornerRadius = ui_core::tokens::iconButton().cornerRadius;
    s.padding = 2;
    s.iconSize = 14;
    s.showFocusRing = false;
    return s;
}
} // namespace kxd::editor_styles
