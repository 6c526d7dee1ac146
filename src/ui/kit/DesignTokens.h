#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// The small token sets that style builders and a few views read, so the whole interface shares
// one set of numbers. Each accessor returns its cached record (see TokenCache.h); colours follow
// the theme, everything else is constant. Ramp steps are written P (primary), S (secondary) and
// N (neutral) plus the step.
namespace ui_core::tokens
{
// Four groups of six state alphas (normal, hover, pressed, toggled, toggled hover, toggled
// pressed) followed by a scale of eight: 0-5 dropdown menus, 6-11 text buttons and editors,
// 12-17 knobs, 18-23 unused, 24-31 the preset browser.
struct OpacityTokens
{
    std::array<float, 32> values {};
};

struct ButtonVariantTokens
{
    juce::Colour fill, fillHover, fillPressed;
    juce::Colour text, textHover, textPressed;
    // State alphas in the order of OpacityTokens' groups.
    std::array<float, 6> alphas {};
    float cornerRadius = 0.0f;
    int paddingX = 0, paddingY = 0, height = 0, minWidth = 0;
};

// Variants: 0 primary, 1 secondary (tool buttons), 2 quiet, 3 neutral (text buttons, toggle icon
// buttons), 4 accent (five state alphas; the toggled-pressed one is 0), 5 small icon buttons.
struct ButtonTokens
{
    std::array<ButtonVariantTokens, 6> variants;
};

struct IconButtonTokens
{
    // P6, N8, P7 (the toggled icon colour of the editor's header buttons), N4, N1, P6.
    std::array<juce::Colour, 6> colours;
    std::array<int, 4> metrics {};
    float cornerRadius = 0.0f;
};

struct InputTokens
{
    juce::Colour background, text, placeholder, border, focusedBorder, selection, shadow;
};

// Read only by the curve-display style builder. Entries without a name there keep generic names.
struct VisualizerTokens
{
    std::array<juce::Colour, 5> frameColours; // N1, P7, P4, P8, N2
    juce::Colour curve, curveCore, lane, laneCore, grid, crosshair;
    juce::Colour snapMinor, snapMajor, snapCentre, snapBorder;
    float snapMinorAlpha = 0.0f, snapMajorAlpha = 0.0f, snapCentreAlpha = 0.0f, snapBorderAlpha = 0.0f;
    std::array<float, 2> fadeAmounts {}; // 0.8, 0.1
    float curveWidth = 0.0f;
    float gridThickness = 0.0f;
    std::array<float, 3> lineWidths {}; // 1, 1, 1
    float snapBorderThickness = 0.0f;
    float cornerRadius = 0.0f;
    int frameInset = 0;
    juce::Colour anchorOutline, anchorAccent; // N0, P7
    float anchorRadius = 0.0f;
    int anchorCount = 0;
    float anchorStroke = 0.0f;
};

struct ChipTokens
{
    juce::Colour text, background, border;
    float backgroundAlpha = 0.0f;
    float borderAlpha = 0.0f;
    float cornerRadius = 0.0f;
    int height = 0;
    int paddingX = 0;
    float borderWidth = 0.0f;
};

struct SpacingTokens
{
    std::array<float, 8> values {};
};

struct SizeTokens
{
    std::array<int, 9> values {};
};

struct StrokeTokens
{
    std::array<float, 5> values {};
};

const OpacityTokens& opacity();
const ButtonTokens& button();
const IconButtonTokens& iconButton();
const InputTokens& input();
const VisualizerTokens& visualizer();
const ChipTokens& chip();
const SpacingTokens& spacing();
const SizeTokens& sizes();
const StrokeTokens& strokes();
} // namespace ui_core::tokens
