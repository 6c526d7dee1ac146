#pragma once

#include "ui/editor/HorizontalStripStyle.h"
#include "ui/editor/panels/ControlPanelStyle.h"
#include "ui/kit/styles/IconButtonStyle.h"
#include "ui/kit/styles/MixerDisplayStyle.h"
#include "ui/kit/styles/MultiLayerLogoButtonStyle.h"
#include "ui/kit/styles/PillboxStyle.h"

// The settings area's style records, built from the theme's tokens whenever the editor builds or
// restyles the area, so that a theme change reaches it on the next call.
namespace kxd::editor_styles
{
// What the settings area's builders share: neutral steps in the theme's primary hue and the
// panels' metrics.
struct PanelTokens
{
    juce::Colour neutral1, neutral2, neutral3, neutral8;
    float borderAlpha = 0.8f;
    float cornerRadius = 6.0f;
    int labelGap = 4;
    float borderWidth = 1.0f;
    float shadowAlpha = 0.14f;
    int shadowOffsetY = 4;
    int shadowRadius = 9;
};
PanelTokens panelTokens();

// The bottom-left logo: six tinted layers, brighter and accented under the pointer.
ui_core::MultiLayerLogoButtonStyle logoButton();
// The chip row draws nothing itself: only its items show.
ui_panels::HorizontalStripStyle settingsStrip();
// Every floating control panel: a translucent raised body with the link connectors' colours.
ui_panels::ControlPanelStyle controlPanel();
// The IN / OUT / MIX read-out at the right of the chip row.
ui_core::MixerDisplayStyle mixerDisplay();
// The "N"/"L" and "DC" pills.
ui_core::PillboxStyle pillbox();
// The small gain-link toggle inside the mixer controls panel.
ui_core::IconButtonStyle gainLinkButton();
} // namespace kxd::editor_styles
