/*
 * Builds each token record from colour-ramp steps and literal numbers, and each public accessor
 * hands its builder to cachedTokens with the record type, so the builders run only through those
 * accessors. Several records are positional aggregates, so an entry's meaning comes from its place
 * in the struct's field order.
 */
#include "ui/kit/DesignTokens.h"

#include "ui/kit/ColourRamps.h"
#include "ui/kit/TokenCache.h"

namespace ui_core::tokens
{
namespace
{
// One-letter wrappers so the tables below read like the step notation.
juce::Colour P (std::size_t step)
{
    return primaryRamp (step);
}
juce::Colour S (std::size_t step)
{
    return secondaryRamp (step);
}
juce::Colour N (std::size_t step)
{
    return neutralRamp (step);
}

OpacityTokens buildOpacity()
{
    // One group of six per row, then the scale of eight on the last row; entries 6 to 11 and 12 to
    // 17 are repeated as literals in buildButton.
    return { { 0.4f, 0.6f, 0.8f, 0.4f, 0.6f,  0.8f,  //
               0.4f, 0.6f, 0.6f, 0.4f, 0.6f,  0.6f,  //
               0.1f, 0.2f, 0.3f, 0.1f, 0.2f,  0.25f, //
               0.0f, 0.0f, 0.0f, 0.0f, 0.0f,  0.0f,  //
               1.0f, 0.8f, 0.6f, 0.4f, 0.15f, 0.1f,  0.05f, 0.0f } };
}

ButtonVariantTokens variant (juce::Colour fill, juce::Colour fillHover, juce::Colour fillPressed,
                             juce::Colour text, juce::Colour textHover, juce::Colour textPressed,
                             std::array<float, 6> alphas, float cornerRadius, int paddingX, int paddingY)
{
    // Every variant gets height 32 and minimum width 72; only the other fields vary per call.
    return { fill,   fillHover,    fillPressed, text,     textHover, textPressed,
             alphas, cornerRadius, paddingX,    paddingY, 32,        72 };
}

ButtonTokens buildButton()
{
    // tinted equals opacity entries 12 to 17 and solid entries 6 to 11, as separate copies:
    // editing one does not change the other.
    constexpr std::array<float, 6> tinted { 0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.25f };
    constexpr std::array<float, 6> solid { 0.4f, 0.6f, 0.6f, 0.4f, 0.6f, 0.6f };
    // Variants 2 to 5 use one colour for fill, hover and pressed, so their states differ only by
    // alpha.
    return { { variant (P (6), P (7), P (5), N (0), N (0), N (0), tinted, 8.0f, 16, 8),
               variant (S (6), S (7), S (5), N (0), N (0), N (0), tinted, 8.0f, 16, 8),
               variant (N (1), N (1), N (1), N (8), N (8), P (9), solid, 6.0f, 16, 8),
               variant (N (4), N (4), N (4), N (8), N (8), N (1), solid, 8.0f, 16, 8),
               variant (P (6), P (6), P (6), N (0), N (0), N (0), { 0.2f, 0.3f, 0.4f, 0.6f, 0.8f, 0.0f },
                        2.0f, 16, 8),
               variant (N (4), N (4), N (4), N (8), N (8), N (1), { 0.0f, 0.0f, 0.3f, 0.1f, 0.2f, 0.25f },
                        8.0f, 0, 0) } };
}

IconButtonTokens buildIconButton()
{
    // Positional: the six colours, the four metrics, then the corner radius.
    return { { P (6), N (8), P (7), N (4), N (1), P (6) }, { 14, 24, 26, 6 }, 8.0f };
}

InputTokens buildInput()
{
    // Field order: background N0, text N9, placeholder N6, border N3, focused border P5, selection
    // P8, shadow N0.
    return { N (0), N (9), N (6), N (3), P (5), P (8), N (0) };
}

VisualizerTokens buildVisualizer()
{
    VisualizerTokens t;
    t.frameColours = { N (1), P (7), P (4), P (8), N (2) };
    t.curve = P (6);
    t.curveCore = P (10);
    t.lane = S (7);
    t.laneCore = S (10);
    t.grid = N (4);
    t.crosshair = P (7);
    // The four snap colours share N4 and differ only by the alphas below.
    t.snapMinor = t.snapMajor = t.snapCentre = t.snapBorder = N (4);
    t.snapMinorAlpha = 0.05f;
    t.snapMajorAlpha = 0.1f;
    t.snapCentreAlpha = 0.15f;
    t.snapBorderAlpha = 0.0f;
    t.fadeAmounts = { 0.8f, 0.1f };
    t.curveWidth = 2.0f;
    t.gridThickness = 1.0f;
    t.lineWidths = { 1.0f, 1.0f, 1.0f };
    t.snapBorderThickness = 1.0f;
    t.cornerRadius = 6.0f;
    t.frameInset = 16;
    t.anchorOutline = N (0);
    t.anchorAccent = P (7);
    t.anchorRadius = 3.75f;
    t.anchorCount = 4;
    t.anchorStroke = 1.5f;
    return t;
}

ChipTokens buildChip()
{
    // Text N8; background and border share N3 and differ by alpha 0.6 and 0.8; then corner radius
    // 4, height 16, padding 6 and border width 1.
    return { N (8), N (3), N (3), 0.6f, 0.8f, 4.0f, 16, 6, 1.0f };
}

SpacingTokens buildSpacing()
{
    return { { 0.0f, 2.0f, 4.0f, 6.0f, 8.0f, 8.0f, 10.0f, 12.0f } };
}
SizeTokens buildSizes()
{
    return { { 6, 16, 8, 0, 2, 3, 4, 8, 12 } };
}
StrokeTokens buildStrokes()
{
    return { { 4.0f, 1.0f, 1.5f, 2.0f, 2.5f } };
}
} // namespace

const OpacityTokens& opacity()
{
    return cachedTokens<OpacityTokens> (buildOpacity);
}
const ButtonTokens& button()
{
    return cachedTokens<ButtonTokens> (buildButton);
}
const IconButtonTokens& iconButton()
{
    return cachedTokens<IconButtonTokens> (buildIconButton);
}
const InputTokens& input()
{
    return cachedTokens<InputTokens> (buildInput);
}
const VisualizerTokens& visualizer()
{
    return cachedTokens<VisualizerTokens> (buildVisualizer);
}
const ChipTokens& chip()
{
    return cachedTokens<ChipTokens> (buildChip);
}
const SpacingTokens& spacing()
{
    return cachedTokens<SpacingTokens> (buildSpacing);
}
const SizeTokens& sizes()
{
    return cachedTokens<SizeTokens> (buildSizes);
}
const StrokeTokens& strokes()
{
    return cachedTokens<StrokeTokens> (buildStrokes);
}
} // namespace ui_core::tokens
