/*
 * Each ramp pairs a fixed table of saturation factors and brightnesses with a hue and a saturation
 * scale read from themeSettings(), and rampColour turns one table row into an opaque HSB colour.
 * The tables hold no theme data, so the same step can give different colours under different
 * themes.
 */
#include "ui/kit/ColourRamps.h"

#include "ui/kit/ThemeSettings.h"

#include <algorithm>
#include <array>

namespace ui_core::tokens
{
namespace
{
// Saturation factor (scaled by the theme) and brightness (never scaled) of each step.
struct RampRow
{
    // Multiplied by the theme's scale and then clamped to [0, 1]: a factor of 0.948 with a scale
    // of 1.2 gives 1.1376, which is clamped to 1.
    float saturationFactor;
    float brightness;
};

// Brightness climbs from 0.30 to 1.00 at step 8 and stays near 1 after that, while the saturation
// factor mostly falls, so higher steps are lighter and paler.
constexpr std::array<RampRow, 11> primaryRows { { { 0.948f, 0.30f },
                                                  { 0.853f, 0.39f },
                                                  { 0.785f, 0.48f },
                                                  { 0.731f, 0.58f },
                                                  { 0.677f, 0.78f },
                                                  { 0.650f, 0.88f },
                                                  { 0.623f, 0.90f },
                                                  { 0.636f, 0.99f },
                                                  { 0.636f, 1.00f },
                                                  { 0.501f, 0.98f },
                                                  { 0.474f, 0.99f } } };

// Uses the same brightness column as the primary rows; only the saturation factors differ, and the
// first three are the full 1.0.
constexpr std::array<RampRow, 11> secondaryRows { { { 1.0f, 0.30f },
                                                    { 1.0f, 0.39f },
                                                    { 1.0f, 0.48f },
                                                    { 0.964f, 0.58f },
                                                    { 0.893f, 0.78f },
                                                    { 0.857f, 0.88f },
                                                    { 0.822f, 0.90f },
                                                    { 0.839f, 0.99f },
                                                    { 0.839f, 1.00f },
                                                    { 0.661f, 0.98f },
                                                    { 0.625f, 0.99f } } };

// Ten rows, one fewer than the other ramps. Factors of at most 0.054 keep the saturation low: even
// a theme scale of 2 gives at most 0.108.
constexpr std::array<RampRow, 10> neutralRows { { { 0.027f, 0.07f },
                                                  { 0.027f, 0.10f },
                                                  { 0.041f, 0.14f },
                                                  { 0.041f, 0.18f },
                                                  { 0.054f, 0.27f },
                                                  { 0.054f, 0.45f },
                                                  { 0.041f, 0.64f },
                                                  { 0.041f, 0.75f },
                                                  { 0.027f, 0.83f },
                                                  { 0.027f, 0.94f } } };

template <std::size_t N>
juce::Colour rampColour (const std::array<RampRow, N>& rows, std::size_t step, float hue, float scale)
{
    // N - 1 is this table's last index, 10 or 9, so the lookup never leaves the array.
    const auto& row = rows[std::min (step, N - 1)];
    const auto saturation = std::clamp (scale * row.saturationFactor, 0.0f, 1.0f);
    // The hue passes straight through from the theme, and the alpha is fixed at 1, so every ramp
    // colour is opaque.
    return juce::Colour (hue, saturation, row.brightness, 1.0f);
}
} // namespace

juce::Colour primaryRamp (std::size_t step)
{
    const auto& theme = themeSettings();
    return rampColour (primaryRows, step, theme.primaryHue, theme.primarySaturationScale);
}

juce::Colour secondaryRamp (std::size_t step)
{
    const auto& theme = themeSettings();
    return rampColour (secondaryRows, step, theme.secondaryHue, theme.secondarySaturationScale);
}

juce::Colour neutralRamp (std::size_t step)
{
    const auto& theme = themeSettings();
    // Reads the primary hue and the primary scale, so changing either one also shifts the neutral
    // ramp.
    return rampColour (neutralRows, step, theme.primaryHue, theme.primarySaturationScale);
}
} // namespace ui_core::tokens
