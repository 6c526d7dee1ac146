/*
 * Builds the semantic palette by reading each paletteEntries row's ramp and step and storing that
 * ramp colour into the member the row points at. The same table gives the index order that
 * operator[] reads, so the order of rows, not the order of fields in the struct, decides what each
 * index returns. colors() hands buildPalette to cachedTokens and returns the ColorTokens it gives
 * back. The ramp colours come from the theme, so a palette reflects the theme as it stood when it
 * was built.
 */
#include "ui/kit/ColorTokens.h"

#include "ui/kit/ColourRamps.h"
#include "ui/kit/TokenCache.h"

#include <algorithm>
#include <array>

namespace ui_core::tokens
{
namespace
{
// Chooses which of the three ramp functions an entry reads; rampColour maps each value to
// primaryRamp, secondaryRamp or neutralRamp.
enum class Ramp
{
    primary,
    secondary,
    neutral
};

// One palette slot. The target field is named by a member pointer, so the table alone decides
// which field gets which colour and which index reaches that field.
struct PaletteEntry
{
    juce::Colour ColorTokens::*member;
    Ramp ramp;
    // In the table, primary and secondary steps go up to 10 and neutral steps up to 9, so each
    // step names a row of its ramp.
    std::size_t step;
};

// Index order of the palette and the ramp step of every entry.
constexpr std::array<PaletteEntry, ColorTokens::size> paletteEntries { {
    { &ColorTokens::surfaceRaised, Ramp::neutral, 2 },
    { &ColorTokens::surface, Ramp::neutral, 1 },
    { &ColorTokens::surfaceHover, Ramp::neutral, 3 },
    { &ColorTokens::surfaceStrong, Ramp::neutral, 4 },
    { &ColorTokens::surfaceSunken, Ramp::neutral, 1 },
    { &ColorTokens::background, Ramp::neutral, 0 },
    { &ColorTokens::backdrop, Ramp::neutral, 0 },
    { &ColorTokens::textAccent, Ramp::primary, 6 },
    { &ColorTokens::textPrimary, Ramp::neutral, 8 },
    { &ColorTokens::textBright, Ramp::primary, 9 },
    { &ColorTokens::textInverse, Ramp::neutral, 1 },
    { &ColorTokens::textSecondary, Ramp::neutral, 5 },
    { &ColorTokens::textDisabled, Ramp::neutral, 4 },
    { &ColorTokens::unused13, Ramp::neutral, 0 },
    { &ColorTokens::unused14, Ramp::neutral, 0 },
    { &ColorTokens::unused15, Ramp::neutral, 0 },
    { &ColorTokens::borderSubtle, Ramp::neutral, 3 },
    { &ColorTokens::border, Ramp::neutral, 2 },
    { &ColorTokens::borderStrong, Ramp::neutral, 4 },
    { &ColorTokens::focusRing, Ramp::primary, 5 },
    { &ColorTokens::sliderOutline, Ramp::primary, 6 },
    { &ColorTokens::sliderOutlineHover, Ramp::primary, 7 },
    { &ColorTokens::sliderOutlineDrag, Ramp::primary, 10 },
    { &ColorTokens::unused23, Ramp::primary, 6 },
    { &ColorTokens::sliderFocusOutline, Ramp::primary, 5 },
    { &ColorTokens::activeOutline, Ramp::secondary, 6 },
    { &ColorTokens::unused26, Ramp::secondary, 7 },
    { &ColorTokens::unused27, Ramp::secondary, 10 },
    { &ColorTokens::unused28, Ramp::secondary, 6 },
    { &ColorTokens::inputBackground, Ramp::neutral, 0 },
    { &ColorTokens::inputText, Ramp::neutral, 9 },
    { &ColorTokens::unused31, Ramp::neutral, 6 },
    { &ColorTokens::inputBorder, Ramp::neutral, 3 },
    { &ColorTokens::inputFocusBorder, Ramp::primary, 5 },
    { &ColorTokens::inputSelection, Ramp::primary, 8 },
    { &ColorTokens::unused35, Ramp::neutral, 0 },
    { &ColorTokens::unused36, Ramp::primary, 4 },
    { &ColorTokens::unused37, Ramp::neutral, 5 },
    { &ColorTokens::unused38, Ramp::primary, 6 },
    { &ColorTokens::unused39, Ramp::neutral, 7 },
    { &ColorTokens::unused40, Ramp::neutral, 8 },
    { &ColorTokens::unused41, Ramp::neutral, 3 },
    { &ColorTokens::unused42, Ramp::neutral, 4 },
    { &ColorTokens::unused43, Ramp::neutral, 5 },
    { &ColorTokens::unused44, Ramp::neutral, 0 },
    { &ColorTokens::accent, Ramp::primary, 6 },
    { &ColorTokens::accentHover, Ramp::primary, 7 },
    { &ColorTokens::accentPressed, Ramp::primary, 5 },
    { &ColorTokens::unused48, Ramp::primary, 10 },
    { &ColorTokens::secondaryAccent, Ramp::secondary, 6 },
    { &ColorTokens::secondaryAccentHover, Ramp::secondary, 7 },
    { &ColorTokens::unused51, Ramp::secondary, 5 },
    { &ColorTokens::unused52, Ramp::secondary, 10 },
    { &ColorTokens::unused53, Ramp::neutral, 0 },
    { &ColorTokens::iconHover, Ramp::primary, 6 },
    { &ColorTokens::icon, Ramp::neutral, 8 },
    { &ColorTokens::unused56, Ramp::primary, 7 },
    { &ColorTokens::iconPressed, Ramp::neutral, 1 },
    { &ColorTokens::iconDisabled, Ramp::neutral, 4 },
    { &ColorTokens::unused59, Ramp::neutral, 1 },
    { &ColorTokens::unused60, Ramp::primary, 7 },
    { &ColorTokens::unused61, Ramp::secondary, 7 },
    { &ColorTokens::unused62, Ramp::primary, 4 },
    { &ColorTokens::unused63, Ramp::primary, 8 },
    { &ColorTokens::unused64, Ramp::neutral, 0 },
    { &ColorTokens::unused65, Ramp::neutral, 1 },
    { &ColorTokens::unused66, Ramp::neutral, 2 },
    { &ColorTokens::unused67, Ramp::neutral, 8 },
    { &ColorTokens::unused68, Ramp::neutral, 3 },
    { &ColorTokens::unused69, Ramp::neutral, 0 },
    { &ColorTokens::unused70, Ramp::neutral, 8 },
} };

// Neutral breaks out to the shared return so that every path returns a colour, including a Ramp
// value outside the three named ones.
juce::Colour rampColour (Ramp ramp, std::size_t step)
{
    switch (ramp)
    {
        case Ramp::primary:
            return primaryRamp (step);
        case Ramp::secondary:
            return secondaryRamp (step);
        case Ramp::neutral:
            break;
    }
    return neutralRamp (step);
}

// Fills a default-constructed palette one member at a time. Every ramp call reads the theme
// settings again.
ColorTokens buildPalette()
{
    ColorTokens palette;
    // Several entries share a ramp and step, for example surface and surfaceSunken at neutral step
    // 1, so they come out as the same colour.
    for (const auto& entry : paletteEntries)
        palette.*entry.member = rampColour (entry.ramp, entry.step);
    return palette;
}
} // namespace

const juce::Colour& ColorTokens::operator[] (std::size_t index) const
{
    // The table is indexed first and the member is read through its pointer. Index 5 reaches
    // background. std::min keeps the table lookup within its 71 rows.
    return this->*paletteEntries[std::min (index, size - 1)].member;
}

const ColorTokens& colors()
{
    // Passes the build function itself rather than a built palette.
    return cachedTokens<ColorTokens> (buildPalette);
}
} // namespace ui_core::tokens
