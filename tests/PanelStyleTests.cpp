/*
 * Checks the option rows' value texts, row packing, width measuring and floating-panel painting
 * against exact numbers. ValueTexts runs one formatter per case and compares its output with UTF-8
 * text. The packing tests pin the bounds that packOptionRow gives to each control. The width tests
 * rebuild the expected width from the style's fonts and padding. FloatingPanelBody renders the
 * body into an image under the default theme and reads back pixels and alpha.
 */
#include "support/ComponentImages.h"
#include "support/DefaultTheme.h"
#include "ui/editor/panels/ControlPanelStyle.h"
#include "ui/editor/panels/OptionRow.h"
#include "ui/editor/panels/ValueTexts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
using test_support::maxAlpha;
using test_support::pixelAt;

//==============================================================================
struct ValueTextCase
{
    // The formatter's name, shown in failure messages and case listings.
    const char* function;
    // The formatter under test, called with value.
    std::function<juce::String (double)> format;
    double value;
    const char* expected;
};

// Names the case in test listings, rather than its bytes.
void PrintTo (const ValueTextCase& c, std::ostream* os)
{
    *os << c.function << " (" << c.value << ")";
}

class ValueTexts : public ::testing::TestWithParam<ValueTextCase>
{
};

TEST_P (ValueTexts, ShowTheValueAsTheRowsLabelAsksFor)
{
    const auto& c = GetParam();
    // The expected text is decoded as UTF-8, so non-ASCII expected text compares as characters.
    EXPECT_EQ (c.format (c.value), juce::String (juce::CharPointer_UTF8 (c.expected)))
        << c.function << " (" << c.value << ")";
}

using namespace ui_panels;
// The rounding rules differ between formatters: envelope time shows 2.5 as 3 ms while
// formatPercent shows 2.5 as 2 %. Zero shows as "+0 %" in formatSignedPercent but as "0.0 dB" in
// formatSignedDecibels. LFO rate keeps three significant digits, from 0.050 to 12.3.
INSTANTIATE_TEST_SUITE_P (
    PanelStyles, ValueTexts,
    ::testing::Values (
        // The unrounded value picks the unit: 999.6 ms rounds up but stays in milliseconds.
        ValueTextCase { "formatEnvelopeTime", formatEnvelopeTime, 999.6, "1000 ms" },
        ValueTextCase { "formatEnvelopeTime", formatEnvelopeTime, 1000.0, "1.0 s" },
        ValueTextCase { "formatEnvelopeTime", formatEnvelopeTime, 2.5, "3 ms" },
        ValueTextCase { "formatEnvelopeTime", formatEnvelopeTime, 12345.0, "12.3 s" },
        ValueTextCase { "formatHighPassFrequency", formatHighPassFrequency, 0.4, "Off" },
        ValueTextCase { "formatHighPassFrequency", formatHighPassFrequency, 0.0, "Off" },
        ValueTextCase { "formatHighPassFrequency", formatHighPassFrequency, 20.5, "21 Hz" },
        ValueTextCase { "formatLfoRate", formatLfoRate, 0.05, "0.050 Hz" },
        ValueTextCase { "formatLfoRate", formatLfoRate, 2.0, "2.00 Hz" },
        ValueTextCase { "formatLfoRate", formatLfoRate, 12.34, "12.3 Hz" },
        ValueTextCase { "formatLfoPhase", formatLfoPhase, 90.0, "+90\xc2\xb0" },
        ValueTextCase { "formatLfoPhase", formatLfoPhase, -45.0, "-45\xc2\xb0" },
        ValueTextCase { "formatLfoPhase", formatLfoPhase, 0.0, "0\xc2\xb0" },
        // Halves go to the even neighbour.
        ValueTextCase { "formatUnitPercent", formatUnitPercent, 0.125, "12 %" },
        ValueTextCase { "formatUnitPercent", formatUnitPercent, 1.0, "100 %" },
        ValueTextCase { "formatPercent", formatPercent, 2.5, "2 %" },
        ValueTextCase { "formatPercent", formatPercent, 3.5, "4 %" },
        ValueTextCase { "formatFrequency", formatFrequency, 440.0, "440 Hz" },
        ValueTextCase { "formatFrequency", formatFrequency, 1000.0, "1.0 kHz" },
        ValueTextCase { "formatFrequency", formatFrequency, 12500.0, "12.5 kHz" },
        ValueTextCase { "formatSignedDecibels", formatSignedDecibels, 0.0, "0.0 dB" },
        ValueTextCase { "formatSignedDecibels", formatSignedDecibels, -6.0, "-6.0 dB" },
        ValueTextCase { "formatSignedDecibels", formatSignedDecibels, 2.5, "+2.5 dB" },
        ValueTextCase { "formatLowShelfPosition", formatLowShelfPosition, 0.0625, "10 %" },
        ValueTextCase { "formatLowShelfPosition", formatLowShelfPosition, 0.0, "0 %" },
        ValueTextCase { "formatLowShelfPosition", formatLowShelfPosition, 0.9, "100 %" },
        ValueTextCase { "formatTwoDecimals", formatTwoDecimals, 0.707, "0.71" },
        ValueTextCase { "formatSignedPercent", formatSignedPercent, 0.25, "+25 %" },
        ValueTextCase { "formatSignedPercent", formatSignedPercent, -0.5, "-50 %" },
        ValueTextCase { "formatSignedPercent", formatSignedPercent, 0.0, "+0 %" },
        ValueTextCase { "formatSurgeTime", formatSurgeTime, 1.5, "1.50 ms" }));

//==============================================================================
TEST (PanelStyles, ANarrowRowStartsAtTheMarginAndRunsPastItsEdge)
{
    juce::Component a, b, c;
    // The controls need 60 + 70 + 80 = 210, more than the 146 inside a 2 px margin. They start at
    // x = 2 and end at 212, past the 150 edge, each 30 - 4 = 26 high.
    packOptionRow ({ { &a, 60 }, { &b, 70 }, { &c, 80 } }, 150, 30);
    EXPECT_EQ (a.getBounds(), juce::Rectangle<int> (2, 2, 60, 26));
    EXPECT_EQ (b.getBounds(), juce::Rectangle<int> (62, 2, 70, 26));
    EXPECT_EQ (c.getBounds(), juce::Rectangle<int> (132, 2, 80, 26));
}

TEST (PanelStyles, AWideRowCentresItsControlsWithoutGapsAndCapsTheirHeight)
{
    juce::Component a, b;
    // inner width 396, controls 100 + 50: (396 - 150) / 2 = 123 of margin on the left.
    packOptionRow ({ { &a, 100 }, { &b, 50 } }, 400, 60);
    // x 125 is the 2 px margin plus 123; b starts at 225, right where a ends. The height is capped
    // at 40, although 60 - 4 = 56 is free.
    EXPECT_EQ (a.getBounds(), juce::Rectangle<int> (125, 2, 100, 40));
    EXPECT_EQ (b.getBounds(), juce::Rectangle<int> (225, 2, 50, 40));
}

TEST (PanelStyles, MeasuredWidthsFitTheWiderTextAndThePaddingOnBothSides)
{
    const auto styles = makeOptionRowStyles();
    const auto& box = styles.numberBox;
    // The box draws its label upper-cased.
    const auto label = (int) std::ceil (box.labelFont.getStringWidthFloat ("RISE"));
    // With an empty value the label alone sets the width.
    EXPECT_EQ (measureNumberBoxWidth ("Rise", "", box), label + 2 * box.paddingX);
    const auto value = (int) std::ceil (box.valueFont.getStringWidthFloat ("10000 ms"));
    // Makes sure the value text is the wider one, so the next check really exercises the maximum.
    ASSERT_GT (value, label);
    EXPECT_EQ (measureNumberBoxWidth ("Rise", "10000 ms", box), value + 2 * box.paddingX);

    // The rows' combo boxes pad by 2 on each side.
    const auto& combo = styles.combo;
    EXPECT_EQ (combo.paddingX, 2);
    const auto comboValue = (int) std::ceil (combo.valueFont.getStringWidthFloat ("Sidechain"));
    // The wider of the value and the upper-cased label, plus 2 × 2 of padding.
    EXPECT_EQ (measureComboWidth ("In", "Sidechain", combo),
               std::max (comboValue, (int) std::ceil (combo.labelFont.getStringWidthFloat ("IN"))) + 4);
}

//==============================================================================
class FloatingPanelBody : public test_support::DefaultThemeTest
{
protected:
    // One colour for fill and border at full alpha and no shadow, so every drawn pixel is exactly
    // red; the 12 px radius clears the corner pixels.
    static ControlPanelStyle opaqueStyle()
    {
        ControlPanelStyle s;
        s.backgroundColour = juce::Colours::red;
        s.backgroundAlpha = 1.0f;
        s.borderColour = juce::Colours::red;
        s.shadowAlpha = 0.0f;
        s.cornerRadius = 12.0f;
        return s;
    }

    // Rendered at scale 1.0, so image pixels match panel coordinates.
    static juce::Image paintBody (const ControlPanelStyle& style)
    {
        // The body fills a 100 x 60 panel drawn with 20 px of room below for its shadow.
        return test_support::renderDrawing (
            100, 80, 1.0f,
            [&] (juce::Graphics& g) {
                paintFloatingPanelBody (g, { 0.0f, 0.0f, 100.0f, 60.0f }, style);
            });
    }
};

TEST_F (FloatingPanelBody, RoundsOnlyTheTopCorners)
{
    const auto image = paintBody (opaqueStyle());
    test_support::saveImage (image, "floating-panel-body");
    // Corner pixels must be fully clear at the top and fully red at the bottom.
    EXPECT_EQ (pixelAt (image, 0, 0).getAlpha(), 0) << "top left is rounded away";
    EXPECT_EQ (pixelAt (image, 99, 0).getAlpha(), 0) << "top right is rounded away";
    EXPECT_EQ (pixelAt (image, 0, 59), juce::Colours::red) << "bottom left is square";
    EXPECT_EQ (pixelAt (image, 99, 59), juce::Colours::red) << "bottom right is square";
    EXPECT_EQ (pixelAt (image, 50, 30), juce::Colours::red);
}

TEST_F (FloatingPanelBody, DrawsAShadowOnlyWhenItsAlphaIsAboveZero)
{
    auto style = opaqueStyle();
    // Rows 61 to 66, just under the body's bottom edge at 60, where only a shadow can draw.
    const juce::Rectangle<int> belowBody { 10, 61, 80, 6 };
    EXPECT_EQ (maxAlpha (paintBody (style), belowBody), 0);
    style.shadowAlpha = 0.5f;
    EXPECT_GT (maxAlpha (paintBody (style), belowBody), 0);
}

TEST_F (FloatingPanelBody, ZeroFillAndBorderAlphasWithoutShadowDrawNothing)
{
    auto style = opaqueStyle();
    style.backgroundAlpha = 0.0f;
    style.borderAlpha = 0.0f;
    // Checks the whole image, shadow room included.
    EXPECT_EQ (maxAlpha (paintBody (style), { 0, 0, 100, 80 }), 0);
}
} // namespace
