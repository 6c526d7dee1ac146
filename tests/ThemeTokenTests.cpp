/*
 * Checks the theme settings and the colour tokens built from them: how applyThemeSettings limits
 * and counts each change, and how many steps each ramp has. It also checks how the saturation
 * scales act, which ramp step each palette entry takes, and that colour token sets are rebuilt on
 * their next read while constant sets stay fixed. Each test applies through the global
 * themeSettings, so values carry over between applies within a test.
 */
#include "support/DefaultTheme.h"
#include "ui/kit/ColorTokens.h"
#include "ui/kit/ColourRamps.h"
#include "ui/kit/DesignTokens.h"
#include "ui/kit/ThemeSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ui_core;

namespace
{
using ThemeTokens = test_support::DefaultThemeTest;

// HSV with alpha 1, built as the ramps build their colours.
juce::Colour hsv (float h, float s, float v)
{
    // juce::Colour's four-float constructor takes hue, saturation, brightness and alpha.
    return juce::Colour (h, s, v, 1.0f);
}

ThemeSettings& theme()
{
    return themeSettings();
}

void apply (float ph, float sh, float ps, float ss, bool glow, float gi)
{
    applyThemeSettings (theme(), ph, sh, ps, ss, glow, gi);
}
} // namespace

TEST_F (ThemeTokens, StoresEveryValueLimitedToItsRange)
{
    struct Case
    {
        float primaryHue, secondaryHue, primaryScale, secondaryScale, glowIntensity;
        float wantPrimaryHue, wantSecondaryHue, wantPrimaryScale, wantSecondaryScale, wantGlowIntensity;
    };
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    // Limits are 0 to 1 for both hues and the glow intensity and 0.25 to 2 for the scales; the
    // first two rows clamp each end, the third passes values inside and the fourth values on the
    // bounds unchanged.
    const Case cases[] = {
        { 1.3f, -0.2f, 3.0f, 0.1f, 1.5f, 1.0f, 0.0f, 2.0f, 0.25f, 1.0f },
        { -0.2f, 1.3f, 0.1f, 3.0f, -1.0f, 0.0f, 1.0f, 0.25f, 2.0f, 0.0f },
        { 0.5f, 0.25f, 1.5f, 0.75f, 0.3f, 0.5f, 0.25f, 1.5f, 0.75f, 0.3f },
        { 0.0f, 1.0f, 0.25f, 2.0f, 1.0f, 0.0f, 1.0f, 0.25f, 2.0f, 1.0f },
        // A damaged settings file must not turn every colour into garbage: NaN takes the lower bound.
        { nan, nan, nan, nan, nan, 0.0f, 0.0f, 0.25f, 0.25f, 0.0f },
    };
    for (const auto& c : cases)
    {
        apply (c.primaryHue, c.secondaryHue, c.primaryScale, c.secondaryScale, false, c.glowIntensity);
        EXPECT_EQ (theme().primaryHue, c.wantPrimaryHue);
        EXPECT_EQ (theme().secondaryHue, c.wantSecondaryHue);
        EXPECT_EQ (theme().primarySaturationScale, c.wantPrimaryScale);
        EXPECT_EQ (theme().secondarySaturationScale, c.wantSecondaryScale);
        EXPECT_FALSE (theme().glowEnabled);
        EXPECT_EQ (theme().glowIntensity, c.wantGlowIntensity);
    }
}

TEST_F (ThemeTokens, EveryApplyRaisesTheVersionEvenWithEqualValues)
{
    // version is read atomically; two applies of identical values must raise it by exactly 2, so a
    // change is signalled even when nothing differs.
    const auto before = theme().version.load();
    apply (0.011f, 0.086f, 1.0f, 1.0f, true, 0.716f);
    apply (0.011f, 0.086f, 1.0f, 1.0f, true, 0.716f);
    EXPECT_EQ (theme().version.load(), before + 2);
}

TEST_F (ThemeTokens, RampsLimitTheirSteps)
{
    // Primary and secondary indices past 10 give step 10 and neutral ones past 9 give step 9,
    // while 9 and 8 still differ from the last step, so the primary ramp has 11 steps and the
    // neutral ramp 10.
    EXPECT_EQ (tokens::primaryRamp (11), tokens::primaryRamp (10));
    EXPECT_EQ (tokens::primaryRamp (1000), tokens::primaryRamp (10));
    EXPECT_EQ (tokens::secondaryRamp (1000), tokens::secondaryRamp (10));
    EXPECT_EQ (tokens::neutralRamp (10), tokens::neutralRamp (9));
    EXPECT_NE (tokens::primaryRamp (9), tokens::primaryRamp (10));
    EXPECT_NE (tokens::neutralRamp (8), tokens::neutralRamp (9));
}

TEST_F (ThemeTokens, SaturationScaleMultipliesTheFactorUpToOne)
{
    apply (0.011f, 0.086f, 2.0f, 1.0f, true, 0.716f);
    // The neutral ramp follows the primary scale as well, as its step 4 doubles while the
    // secondary scale is 1.
    EXPECT_NEAR (tokens::primaryRamp (0).getSaturation(), 1.0f, 0.01f);   // min (1, 2 x 0.948)
    EXPECT_NEAR (tokens::neutralRamp (4).getSaturation(), 0.108f, 0.01f); // 2 x 0.054
    // The secondary ramp follows its own scale, and brightness is never scaled.
    EXPECT_EQ (tokens::secondaryRamp (6), hsv (0.086f, 0.822f, 0.90f));
    EXPECT_EQ (tokens::primaryRamp (0).getBrightness(), hsv (0.011f, 0.948f, 0.30f).getBrightness());
}

TEST_F (ThemeTokens, DefaultPaletteEntriesAreTheirRampSteps)
{
    using tokens::ColorTokens;
    struct Case
    {
        // A pointer to member, so each case checks the named entry and, through the subscript, the
        // entry at the same position in the palette.
        juce::Colour ColorTokens::*entry;
        std::size_t index;
        juce::Colour expected;
    };
    const float ph = 0.011f, sh = 0.086f;
    const Case cases[] = {
        { &ColorTokens::surfaceRaised, 0, hsv (ph, 0.041f, 0.14f) },      // N2
        { &ColorTokens::background, 5, hsv (ph, 0.027f, 0.07f) },         // N0
        { &ColorTokens::textAccent, 7, hsv (ph, 0.623f, 0.90f) },         // P6
        { &ColorTokens::textPrimary, 8, hsv (ph, 0.027f, 0.83f) },        // N8
        { &ColorTokens::textBright, 9, hsv (ph, 0.501f, 0.98f) },         // P9
        { &ColorTokens::textSecondary, 11, hsv (ph, 0.054f, 0.45f) },     // N5
        { &ColorTokens::borderSubtle, 16, hsv (ph, 0.041f, 0.18f) },      // N3
        { &ColorTokens::focusRing, 19, hsv (ph, 0.650f, 0.88f) },         // P5
        { &ColorTokens::sliderOutlineDrag, 22, hsv (ph, 0.474f, 0.99f) }, // P10
        { &ColorTokens::sliderFocusOutline, 24, hsv (ph, 0.650f, 0.88f) },
        { &ColorTokens::activeOutline, 25, hsv (sh, 0.822f, 0.90f) },  // S6
        { &ColorTokens::inputText, 30, hsv (ph, 0.027f, 0.94f) },      // N9
        { &ColorTokens::inputSelection, 34, hsv (ph, 0.636f, 1.00f) }, // P8
        { &ColorTokens::accent, 45, hsv (ph, 0.623f, 0.90f) },
        { &ColorTokens::accentHover, 46, hsv (ph, 0.636f, 0.99f) },          // P7
        { &ColorTokens::secondaryAccentHover, 50, hsv (sh, 0.839f, 0.99f) }, // S7
        { &ColorTokens::icon, 55, hsv (ph, 0.027f, 0.83f) },
        { &ColorTokens::iconDisabled, 58, hsv (ph, 0.054f, 0.27f) }, // N4
    };
    const auto& palette = tokens::colors();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        EXPECT_EQ (palette.*c.entry, c.expected);
        EXPECT_EQ (palette[c.index], c.expected);
    }
    EXPECT_EQ (palette[ColorTokens::size - 1], tokens::neutralRamp (8));
}

TEST_F (ThemeTokens, KeptPaletteReferenceReadsNewColoursAfterTheNextCall)
{
    const auto& palette = tokens::colors();
    const auto oldAccent = palette.accent;

    apply (0.6f, 0.3f, 1.0f, 1.0f, true, 0.716f);
    // colors() returns a reference to one palette object that is rebuilt only when colors() is
    // called after a change, so the kept reference still sees the old accent.
    EXPECT_EQ (palette.accent, oldAccent); // not rebuilt until read through the accessor

    const auto& again = tokens::colors();
    EXPECT_EQ (&again, &palette);
    // With scale 1 the accent keeps the P6 saturation 0.623 under the new hue 0.6, and the
    // secondary accent keeps 0.822 under 0.3.
    EXPECT_EQ (palette.accent, hsv (0.6f, 0.623f, 0.90f));
    EXPECT_EQ (palette.secondaryAccent, hsv (0.3f, 0.822f, 0.90f));
}

TEST_F (ThemeTokens, ColourTokenSetsFollowTheThemeAndConstantSetsDoNot)
{
    // Copies of the constant sets are taken before the change to compare afterwards, but buttons
    // is a reference to the button token set itself.
    const auto spacing = tokens::spacing().values;
    const auto sizes = tokens::sizes().values;
    const auto strokes = tokens::strokes().values;
    const auto opacity = tokens::opacity().values;
    const auto& buttons = tokens::button();

    apply (0.5f, 0.7f, 0.5f, 1.5f, false, 0.2f);

    EXPECT_EQ (tokens::button().variants[1].fill, tokens::secondaryRamp (6));
    // The call to button() just above rebuilt the set this reference names, so it reads the new
    // fill: the secondary scale 1.5 times 0.822 is 1.233, limited to 1.
    EXPECT_EQ (buttons.variants[1].fill, hsv (0.7f, 1.0f, 0.90f)); // 1.5 x 0.822 limited to 1
    EXPECT_EQ (tokens::input().focusedBorder, tokens::primaryRamp (5));
    EXPECT_EQ (tokens::chip().background, tokens::neutralRamp (3));
    EXPECT_EQ (tokens::visualizer().lane, tokens::secondaryRamp (7));
    EXPECT_EQ (tokens::iconButton().colours[2], tokens::primaryRamp (7));

    EXPECT_EQ (tokens::spacing().values, spacing);
    EXPECT_EQ (tokens::sizes().values, sizes);
    EXPECT_EQ (tokens::strokes().values, strokes);
    EXPECT_EQ (tokens::opacity().values, opacity);
    // Sample entries pin the constant sets to fixed values.
    EXPECT_EQ (spacing[3], 6.0f);
    EXPECT_EQ (sizes[7], 8);
    EXPECT_EQ (strokes[1], 1.0f);
    EXPECT_EQ (opacity[13], 0.2f);
}
