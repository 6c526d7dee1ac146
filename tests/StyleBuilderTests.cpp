/*
 * Tests the style builders in ui_core::styles and the style records they fill. Under the
 * DefaultThemeTest fixture, each builder's key fields are compared with colour ramps, palette
 * entries, fonts and literal sizes from the design tokens; navIconButton is checked against
 * smallIconButton field by field; and applyThemeSettings is shown to change what later builder
 * calls return. Tests without the fixture use default-constructed records to check that inequality
 * notices a change in any single kind of field, and that defaults hold fixed framework colours,
 * fonts and angles.
 */
#include "support/DefaultTheme.h"
#include "ui/kit/ColorTokens.h"
#include "ui/kit/ColourRamps.h"
#include "ui/kit/DesignTokens.h"
#include "ui/kit/EmbeddedFonts.h"
#include "ui/kit/Styles.h"
#include "ui/kit/TextStyle.h"
#include "ui/kit/styles/TransferFunctionPanelStyle.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ui_core;

namespace
{
using StyleBuilders = test_support::DefaultThemeTest;

// Fetches tokens::colors() at each call, so the checks below read the palette when each case runs
// rather than once up front.
const tokens::ColorTokens& palette()
{
    return tokens::colors();
}

// How many of the icon-button fields differ between two records.
int differingFields (const IconButtonStyle& a, const IconButtonStyle& b)
{
    // Counts unequal pairs over the sixteen fields compared below; a field left out of this list
    // never counts, so two records differing only there score zero.
    int n = 0;
    auto count = [&n] (bool same) { n += same ? 0 : 1; };
    count (a.iconColour == b.iconColour);
    count (a.iconHoverColour == b.iconHoverColour);
    count (a.iconPressedColour == b.iconPressedColour);
    count (a.iconDisabledColour == b.iconDisabledColour);
    count (a.backgroundColour == b.backgroundColour);
    count (a.backgroundHoverColour == b.backgroundHoverColour);
    count (a.backgroundPressedColour == b.backgroundPressedColour);
    count (a.focusRingColour == b.focusRingColour);
    count (a.iconToggledColour == b.iconToggledColour);
    count (a.toggledBorderColour == b.toggledBorderColour);
    count (a.hoverAlpha == b.hoverAlpha);
    count (a.pressedAlpha == b.pressedAlpha);
    count (a.cornerRadius == b.cornerRadius);
    count (a.padding == b.padding);
    count (a.iconSize == b.iconSize);
    count (a.showFocusRing == b.showFocusRing);
    return n;
}
} // namespace

TEST_F (StyleBuilders, DecisiveFieldsComeFromTheTokens)
{
    // Neutral ramp step 0 is computed once and captured by value in the cases that use it; the
    // other cases call the builders themselves when run.
    const auto n0 = tokens::neutralRamp (0);
    // Each case pairs a label with a predicate, so one loop can check every builder and report
    // which field failed without stopping at the first.
    struct Case
    {
        const char* field;
        std::function<bool()> holds;
    };
    // Sizes and alphas are compared with ==, so a builder must produce exactly these float values;
    // one computed by other arithmetic can differ in its last bit and fail.
    const Case cases[] = {
        { "toolButton icon", [] { return styles::toolButton().iconColour == palette().secondaryAccent; } },
        { "toolButton hover fill",
          [] { return styles::toolButton().backgroundHoverColour == tokens::secondaryRamp (7); } },
        { "toolButton alphas", []
          { return styles::toolButton().hoverAlpha == 0.2f && styles::toolButton().pressedAlpha == 0.3f; } },
        { "toolButton box",
          []
          {
              const auto s = styles::toolButton();
              return s.cornerRadius == 8.0f && s.padding == 3 && s.iconSize == 18;
          } },
        { "smallIconButton",
          []
          {
              const auto s = styles::smallIconButton();
              return s.iconColour == palette().icon && s.hoverAlpha == 0.0f && s.pressedAlpha == 0.3f
                     && s.iconSize == 15 && s.padding == 0
                     && s.backgroundPressedColour == tokens::neutralRamp (4);
          } },
        { "toggleIconButton",
          []
          {
              const auto s = styles::toggleIconButton();
              // The toggled border is checked only for transparency, whatever its RGB.
              return s.iconToggledColour == palette().secondaryAccent && s.toggledBorderColour.isTransparent()
                     && s.hoverAlpha == 0.6f && s.iconSize == 20 && s.padding == 2;
          } },
        { "textButton font",
          [] { return styles::textButton().font == tokens::resolveTextStyle (tokens::titleText).font; } },
        { "textButton alphas",
          [] {
              // The six alphas are compared as a whole std::array, so their order matters as well
              // as their values.
              return styles::textButton().alphas
                     == std::array<float, 6> { 0.4f, 0.6f, 0.6f, 0.4f, 0.6f, 0.6f };
          } },
        { "textButton toggled",
          []
          {
              const auto s = styles::textButton();
              return s.textToggledColour == palette().textAccent
                     && s.borderToggledColour == tokens::primaryRamp (5);
          } },
        { "textButton box",
          []
          {
              const auto s = styles::textButton();
              return s.cornerRadius == 8.0f && s.paddingX == 16 && s.paddingY == 8;
          } },
        { "textLabel",
          []
          {
              const auto s = styles::textLabel();
              // The expected font is rebuilt from the same calls, so a change of kerning factor or
              // height alone breaks the match.
              return s.upperCase && s.minHeight == 14
                     && s.font == fonts::interFont (1, 11.0f).withExtraKerningFactor (0.1f)
                     && s.textColour == palette().textSecondary;
          } },
        { "textEditor",
          [n0]
          {
              const auto s = styles::textEditor();
              return s.backgroundColour == n0 && s.backgroundAlpha == 0.4f && s.focusedOutlineAlpha == 0.9f
                     && s.caretColour == palette().secondaryAccent
                     && s.justification == juce::Justification::centredLeft;
          } },
        { "sliderTextEntry",
          []
          {
              const auto s = styles::sliderTextEntry();
              return s.backdropColour == palette().surfaceSunken.withAlpha (0.85f) && s.cornerRadius == 6.0f
                     && s.font == tokens::resolveTextStyle (tokens::monoText).font;
          } },
        { "dropdownMenu",
          [n0]
          {
              const auto p = styles::dropdownMenu().popup;
              // The highlighted and pressed fills share neutral step 0 and differ only in alpha,
              // 0.6 against 0.8.
              return p.highlightedBackgroundColour == n0.withAlpha (0.6f)
                     && p.pressedBackgroundColour == n0.withAlpha (0.8f) && p.itemPaddingX == 16
                     && p.itemPaddingY == 8 && p.cornerRadius == 6.0f;
          } },
        { "inlineComboBox",
          [n0]
          {
              const auto s = styles::inlineComboBox();
              // The popup font must equal the value font, tying the closed box and its list
              // together.
              return s.valueFont == fonts::interFont (2, 13.0f) && s.popup.font == s.valueFont
                     && s.popup.pressedBackgroundColour == n0.withAlpha (0.9f) && s.popup.itemPaddingX == 16
                     && s.popup.itemPaddingY == 6 && s.paddingY == 2 && s.valueColour == palette().accent;
          } },
        { "numberBox",
          []
          {
              const auto s = styles::numberBox();
              // An empty unit suffix differs from the record default of " samples" checked further
              // down, so this builder must clear it.
              return s.valueFont == fonts::monoFont (15.0f) && s.unitSuffix.isEmpty() && s.paddingX == 2
                     && s.editBorderColour == palette().accent && s.editBorderAlpha == 0.8f;
          } },
        { "errorOverlay",
          []
          {
              const auto s = styles::errorOverlay();
              return s.cornerRadius == 12.0f && s.titleGap == 8 && s.boxColour == palette().surface
                     && s.messageFont == tokens::resolveTextStyle (tokens::captionText).font;
          } },
        { "verticalSlider",
          []
          {
              const auto s = styles::verticalSlider();
              // Both fills are palette entries with their alpha replaced, 0.72 and 0.3.
              return s.fillColour == palette().accent.withAlpha (0.72f)
                     && s.fillDisabledColour == palette().textDisabled.withAlpha (0.3f) && s.padding == 1
                     && s.fillInset == 2.0f && s.cornerRadius == 6.0f;
          } },
        { "knob",
          []
          {
              const auto s = styles::knob();
              return s.trackColour == palette().textSecondary.withAlpha (0.2f)
                     && s.bodyColour == palette().surfaceStrong && s.arcThickness == 3.0f;
          } },
        { "modDepthRing",
          []
          {
              const auto s = styles::modDepthRing();
              return s.trackColour == palette().borderStrong && s.thumbColour == palette().textPrimary
                     && s.trackAlpha == 0.18f;
          } },
        { "laneMixer",
          []
          {
              const auto s = styles::laneMixer();
              return s.thumbPressedColour == palette().icon.withAlpha (0.6f) && s.trackColour.isTransparent();
          } },
        { "toolbar",
          []
          {
              const auto s = styles::toolbar();
              return s.itemGap == 6 && s.actionMargin == 8 && s.fillAlpha == 0.0f && s.shadowAlpha == 0.0f
                     && s.borderWidth == 0.0f;
          } },
        { "visualizer grids",
          []
          {
              const auto s = styles::visualizer();
              // The plain grid is off while the snap grid is on, with snapMajorEvery set to 2.
              return !s.gridEnabled && s.snapGridEnabled && s.snapCentreAlpha == 0.15f
                     && s.snapMajorEvery == 2;
          } },
        { "visualizer anchors",
          []
          {
              const auto a = styles::visualizer().anchorStyle;
              return a.radius == 4.6875f && a.haloRadius == 7.03125f
                     && a.markedFillColour == palette().accent;
          } },
        { "visualizer frame",
          []
          {
              const auto s = styles::visualizer();
              return s.insetLeft == 8.0f && s.insetTop == 0.0f && s.bezelWidth == 6.0f
                     && s.cornerMaskColour == palette().surface && s.glowSpread == 24.0f;
          } },
    };
    // Every case runs even after one fails; the streamed label names the failing field.
    for (const auto& c : cases)
        EXPECT_TRUE (c.holds()) << c.field;
}

TEST_F (StyleBuilders, NavigationButtonDiffersFromSmallIconButtonInThreeFields)
{
    const auto small = styles::smallIconButton();
    const auto nav = styles::navIconButton();
    // Three differing fields means the navigation style is the small icon style with only the
    // three colours checked next changed.
    EXPECT_EQ (differingFields (small, nav), 3);
    EXPECT_EQ (nav.iconHoverColour, palette().secondaryAccent);
    EXPECT_EQ (nav.iconToggledColour, palette().secondaryAccent);
    EXPECT_EQ (nav.toggledBorderColour, palette().activeOutline);
    // A record compared with itself must give zero, which checks the counter rather than the
    // builders.
    EXPECT_EQ (differingFields (small, small), 0);
}

TEST_F (StyleBuilders, BuildersFollowThemeChanges)
{
    // Builders read the theme when called, so this record keeps the values from before
    // applyThemeSettings.
    const auto before = styles::toolButton();
    // The last two arguments set the curve display's glow, off with intensity 0.25 here, as the
    // checks below confirm.
    applyThemeSettings (themeSettings(), 0.011f, 0.55f, 1.0f, 1.0f, false, 0.25f);

    const auto after = styles::toolButton();
    EXPECT_NE (after, before);
    // With these settings the tool button icon moves to secondary ramp step 6, where the default
    // theme gives palette().secondaryAccent.
    EXPECT_EQ (after.iconColour, tokens::secondaryRamp (6));

    // The curve display's glow comes straight from the theme.
    const auto display = styles::visualizer();
    EXPECT_FALSE (display.glowEnabled);
    EXPECT_EQ (display.glowIntensity, 0.25f);
    // A second call with glow on and intensity 0.9 shows the builder picks up each new setting,
    // not only the first.
    applyThemeSettings (themeSettings(), 0.011f, 0.55f, 1.0f, 1.0f, true, 0.9f);
    EXPECT_TRUE (styles::visualizer().glowEnabled);
    EXPECT_EQ (styles::visualizer().glowIntensity, 0.9f);
}

TEST_F (StyleBuilders, RepeatedBuildsCompareEqualSoSetStyleCanSkipThem)
{
    // Two calls with no theme change between them must give equal records, so comparing a fresh
    // build with the last one applied can tell that nothing changed.
    EXPECT_EQ (styles::textButton(), styles::textButton());
    EXPECT_EQ (styles::inlineComboBox(), styles::inlineComboBox());
    EXPECT_EQ (styles::visualizer(), styles::visualizer());
    EXPECT_EQ (styles::numberBox(), styles::numberBox());
    EXPECT_EQ (styles::dropdownMenu(), styles::dropdownMenu());
}

TEST (StyleRecords, EqualityLooksAtEveryKindOfField)
{
    // Field-by-field equality: fonts by value (typeface, height, kerning), colours by ARGB, floats
    // exactly, strings by content, nested records included.
    struct Case
    {
        const char* change;
        std::function<bool()> differs;
    };
    // Each case starts from two default records and changes one field of b, so any inequality
    // comes from that field alone.
    const Case cases[] = {
        { "font height",
          []
          {
              TextButtonStyle a, b;
              // TextButtonStyle's default font is juce::Font (14.0f), as the defaults test checks,
              // so 15 changes only the height.
              b.font = b.font.withHeight (15.0f);
              return a != b;
          } },
        { "font kerning",
          []
          {
              TextLabelStyle a, b;
              b.font = b.font.withExtraKerningFactor (0.1f);
              return a != b;
          } },
        { "font face",
          []
          {
              NumberBoxStyle a, b;
              b.labelFont = fonts::monoFont (14.0f);
              return a != b;
          } },
        { "colour alpha",
          []
          {
              IconButtonStyle a, b;
              b.iconColour = b.iconColour.withAlpha (0.99f);
              return a != b;
          } },
        { "last float",
          []
          {
              ModDepthRingStyle a, b;
              // 1.0e-6f is far below any visible difference, yet the records must still compare
              // unequal.
              b.halfSweep += 1.0e-6f;
              return a != b;
          } },
        { "string",
          []
          {
              NumberBoxStyle a, b;
              b.unitSuffix = " ms";
              return a != b;
          } },
        { "nested popup",
          []
          {
              InlineComboBoxStyle a, b;
              b.popup.itemPaddingY = 7;
              return a != b;
          } },
        { "nested anchor",
          []
          {
              VisualizerStyle a, b;
              b.anchorStyle.markedFillColour = juce::Colours::red;
              return a != b;
          } },
        { "last flag",
          []
          {
              VisualizerStyle a, b;
              // logScaleY defaults to false, since setting it true must make the records differ.
              b.logScaleY = true;
              return a != b;
          } },
        { "bool",
          []
          {
              TextEditorStyle a, b;
              b.readOnly = true;
              return a != b;
          } },
        { "int",
          []
          {
              ToolbarStyle a, b;
              b.shadowOffsetY = 2;
              return a != b;
          } },
        { "panel",
          []
          {
              TransferFunctionPanelStyle a, b;
              b.laneMixerCollapsedHeight = 67;
              return a != b;
          } },
    };
    for (const auto& c : cases)
        EXPECT_TRUE (c.differs()) << c.change;
}

TEST (StyleRecords, DefaultsAreTheFrameworkColours)
{
    // Records built by their default constructors use no theme, so these are fixed framework
    // values rather than token colours.
    const IconButtonStyle icon;
    EXPECT_EQ (icon.iconColour, juce::Colour (0xffd3d3d3));
    EXPECT_EQ (icon.iconPressedColour, juce::Colour (0xff808080));
    EXPECT_TRUE (icon.backgroundHoverColour.isTransparent());
    const TextEditorStyle editor;
    EXPECT_EQ (editor.backgroundColour, juce::Colour (0xff555555));
    EXPECT_EQ (editor.highlightColour, juce::Colour (0xffadd8e6));
    // The scroll bar thumb default carries alpha 0.3 on its base colour, so both colour and alpha
    // must match.
    EXPECT_EQ (editor.scrollBarThumbColour, juce::Colour (0xff808080).withAlpha (0.3f));
    const TextButtonStyle button;
    EXPECT_EQ (button.font, juce::Font (14.0f));
    EXPECT_EQ (button.justification, 36);
    const NumberBoxStyle number;
    EXPECT_EQ (number.unitSuffix, " samples");
    const Rotary3DKnobStyle knob;
    // The knob sweep from startAngle to endAngle must be 1.5 pi radians, 270 degrees, within 1e-4.
    EXPECT_NEAR (knob.endAngle - knob.startAngle, 1.5 * juce::MathConstants<double>::pi, 1e-4);
}
