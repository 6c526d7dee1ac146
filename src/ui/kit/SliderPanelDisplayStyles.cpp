/*
 * Builds the themed style records for the sliders, knobs, panels, toolbar and curve display from
 * the current palette, token tables and theme settings. Each builder reads these sources when it
 * is called, so calling it again after a theme change gives the new look. Token tables are indexed
 * by position, so reordering the strokes, spacing, sizes or opacity tables changes these styles
 * without touching this code.
 */
#include "ui/kit/ColorTokens.h"
#include "ui/kit/ColourRamps.h"
#include "ui/kit/DesignTokens.h"
#include "ui/kit/Styles.h"
#include "ui/kit/ThemeSettings.h"

namespace ui_core::styles
{
VerticalSliderStyle verticalSlider()
{
    const auto& palette = tokens::colors();
    VerticalSliderStyle s;
    s.outlineColour = palette.sliderOutline;
    s.outlineHoverColour = palette.sliderOutlineHover;
    s.outlineDragColour = palette.sliderOutlineDrag;
    s.outlineDisabledColour = palette.textDisabled;
    // Fill alpha rises with interaction: 0.72 at rest, 0.88 hovered and fully opaque while
    // dragged. A disabled fill uses the disabled text colour at 0.3.
    s.fillColour = palette.accent.withAlpha (0.72f);
    s.fillHoverColour = palette.accentHover.withAlpha (0.88f);
    s.fillDragColour = palette.accentPressed.withAlpha (1.0f);
    s.fillDisabledColour = palette.textDisabled.withAlpha (0.3f);
    // A transparent track background draws nothing behind the fill.
    s.trackBackgroundColour = juce::Colours::transparentBlack;
    s.focusOutlineColour = palette.sliderFocusOutline;
    s.outlineWidth = tokens::strokes().values[1];
    s.padding = 1;
    s.cornerRadius = tokens::spacing().values[3];
    s.fillInset = (float) tokens::sizes().values[4];
    s.labelColour = palette.textSecondary;
    s.labelHoverColour = palette.textPrimary;
    s.labelDragColour = palette.textBright;
    return s;
}

Rotary3DKnobStyle knob()
{
    const auto& palette = tokens::colors();
    Rotary3DKnobStyle s;
    // The track is the secondary text colour, faded by entry 13 of the opacity table.
    s.trackColour = palette.textSecondary.withAlpha (tokens::opacity().values[13]);
    s.valueArcColour = palette.accent;
    s.bodyColour = palette.surfaceStrong;
    s.accentColour = palette.accent;
    return s;
}

ModDepthRingStyle modDepthRing()
{
    const auto& palette = tokens::colors();
    ModDepthRingStyle s;
    s.trackColour = palette.borderStrong;
    s.depthColour = palette.textPrimary;
    s.thumbColour = palette.textPrimary;
    return s;
}

LaneMixerPanelStyle laneMixer()
{
    const auto& palette = tokens::colors();
    LaneMixerPanelStyle s;
    // Thumb alpha steps from 0.25 at rest to 0.4 hovered and 0.6 pressed. The track only shows a
    // faint surface tint while hovered.
    s.thumbColour = palette.icon.withAlpha (0.25f);
    s.thumbHoverColour = palette.icon.withAlpha (0.4f);
    s.thumbPressedColour = palette.icon.withAlpha (0.6f);
    s.trackColour = juce::Colours::transparentBlack;
    s.trackHoverColour = palette.surfaceStrong.withAlpha (0.05f);
    s.width = 8.0f;
    s.thumbCornerRadius = 2.0f;
    return s;
}

// The themed tool row is frameless and transparent.
ToolbarStyle toolbar()
{
    const auto& palette = tokens::colors();
    const auto& sizes = tokens::sizes().values;
    ToolbarStyle s;
    // Row heights, item sizes and button sizes are fixed pixel values, so they do not follow the
    // sizes table the way the gaps and margins do.
    s.headerHeight = 24;
    s.toolRowHeight = 28;
    s.rowGap = 2;
    s.itemSize = 24;
    s.actionButtonSize = 24;
    s.itemGap = sizes[0];
    s.actionButtonGap = sizes[4];
    s.actionMargin = sizes[7];
    s.paddingX = sizes[0];
    s.fillColour = palette.background;
    // Zero fill, border and shadow alphas with a zero border width give a frameless, transparent
    // row. The colours are still taken from the palette.
    s.fillAlpha = 0.0f;
    s.borderColour = palette.border;
    s.borderAlpha = 0.0f;
    s.borderWidth = 0.0f;
    s.cornerRadius = tokens::spacing().values[5];
    s.shadowAlpha = 0.0f;
    return s;
}

VisualizerStyle visualizer()
{
    const auto& palette = tokens::colors();
    const auto& t = tokens::visualizer();
    const auto& theme = themeSettings();
    VisualizerStyle s;
    s.backgroundColour = palette.background;
    s.curveColour = t.curve;
    s.curveCoreColour = t.curveCore;
    s.laneColour = t.lane;
    s.laneCoreColour = t.laneCore;
    s.curveWidth = t.curveWidth;
    s.curveCoreWidth = 1.0f;
    s.laneWidth = 1.75f;
    s.laneAlpha = 0.7f;

    // The glow switch and intensity come from the user's theme settings rather than from the
    // visualizer token set.
    s.glowEnabled = theme.glowEnabled;
    s.glowIntensity = theme.glowIntensity;
    s.glowSpreadScale = 1.0f;
    s.glowSpread = 24.0f;

    // The highlight, bias dot and anchor fill share step 9 of the neutral ramp. The anchor outline
    // uses step 0 and its halo step 6.
    s.highlightColour = tokens::neutralRamp (9);
    s.gridColour = t.grid;
    s.gridThickness = t.gridThickness;
    s.gridEnabled = false;
    s.gridDivisions = 8;
    s.crosshairColour = t.crosshair;
    s.crosshairLinesEnabled = false;
    s.biasDotColour = tokens::neutralRamp (9);

    // Only the left and right sides are inset, by entry 7 of the sizes table; the top and bottom
    // stay flush.
    const auto largePadding = (float) tokens::sizes().values[7];
    s.insetLeft = largePadding;
    s.insetRight = largePadding;
    s.insetTop = 0.0f;
    s.insetBottom = 0.0f;

    auto& anchor = s.anchorStyle;
    anchor.fillColour = tokens::neutralRamp (9);
    anchor.outlineColour = tokens::neutralRamp (0);
    // Anchor sizes scale from the token radius. With an anchorRadius of 4, the dot is 5 px and the
    // halo 7.5 px. The 7 px hit radius is fixed.
    anchor.radius = 1.25f * t.anchorRadius;
    anchor.outlineWidth = 0.0f;
    anchor.hitRadius = 7.0f;
    anchor.haloColour = tokens::neutralRamp (6);
    anchor.haloAlpha = 0.4f;
    anchor.haloAlphaSelected = 0.8f;
    anchor.haloRadius = 1.875f * t.anchorRadius;
    anchor.markedFillColour = palette.accent;

    s.snapGridEnabled = true;
    s.snapMinorColour = t.snapMinor;
    s.snapMajorColour = t.snapMajor;
    s.snapCentreColour = t.snapCentre;
    s.snapBorderColour = t.snapBorder;
    s.snapMinorAlpha = t.snapMinorAlpha;
    s.snapMajorAlpha = t.snapMajorAlpha;
    s.snapCentreAlpha = t.snapCentreAlpha;
    s.snapBorderAlpha = t.snapBorderAlpha;
    s.snapMajorEvery = 2;
    s.snapBorderThickness = t.snapBorderThickness;

    s.cornerRadius = t.cornerRadius;
    s.cornerMaskEnabled = true;
    s.cornerMaskColour = palette.surface;
    s.bezelShadingEnabled = true;
    // The bezel width reuses the token corner radius, so the bezel and the rounded corners change
    // together.
    s.bezelWidth = t.cornerRadius;
    s.bezelStrength = 1.0f;
    s.logScaleX = false;
    s.logScaleY = false;
    return s;
}
} // namespace ui_core::styles
