/*
 * Exercises the tone and character editor panels under the default theme, using only their public
 * accessors. For the tone options row, it checks which number boxes each tone type shows and
 * enables, that visible children pack into a centred row with no gaps, and how the
 * impulse-response slot is parented and stretched. For the dial panels, it checks ranges, labels,
 * tooltip texts and the highlight and active styles. For the character panels, it checks column
 * widths, the bias reset gestures and which boxes each mode enables. The two helpers read
 * visibility and x order, so assertions follow what a user would see on screen.
 */
#include "support/ComponentImages.h"
#include "support/DefaultTheme.h"
#include "support/MouseDriver.h"
#include "ui/editor/panels/DialStyles.h"
#include "ui/editor/tone/CharacterControlsPanel.h"
#include "ui/editor/tone/CharacterOptionsPanel.h"
#include "ui/editor/tone/ToneControlsPanel.h"
#include "ui/editor/tone/ToneOptionsPanel.h"
#include "ui/kit/ColorTokens.h"
#include "ui/kit/Styles.h"

#include <gtest/gtest.h>

using namespace ui_panels;
using test_support::MouseDriver;

namespace
{
// The visible children of a panel, by what they show: a number box by its label's position in
// the box table, the combo by its label.
std::vector<juce::String> shownBoxLabels (ToneOptionsPanel& panel)
{
    // Walks every index below tone::boxCount and keeps the visible boxes, so the list follows
    // box-table order, not screen order; comparing it with a case's list therefore checks both
    // which boxes show and their table order.
    std::vector<juce::String> labels;
    for (int i = 0; i < tone::boxCount; ++i)
        if (panel.getBox ((tone::Box) i).isVisible())
            labels.emplace_back (tone::boxEntries()[(size_t) i].label);
    return labels;
}

// Children left to right, as the row packs them.
std::vector<juce::Component*> visibleLeftToRight (juce::Component& panel)
{
    std::vector<juce::Component*> shown;
    for (auto* child : panel.getChildren())
        if (child->isVisible())
            shown.push_back (child);
    // Orders by x alone; std::sort is not stable, so children sharing an x would come out in no
    // fixed order.
    std::sort (shown.begin(), shown.end(), [] (auto* a, auto* b) { return a->getX() < b->getX(); });
    return shown;
}
} // namespace

// Has no members of its own; all setup comes from test_support::DefaultThemeTest.
class TonePanelTest : public test_support::DefaultThemeTest
{
};

TEST_F (TonePanelTest, OptionRowShowsTheBoxesOfEachTypePackedWithoutGaps)
{
    ToneOptionsPanel panel;
    panel.setSize (700, 44);
    struct Case
    {
        int type;
        std::vector<juce::String> shown;
        bool fatEnabled;
    };
    // Each case gives the visible labels in box-table order and whether Fat is enabled: off,
    // hysteresis and highpass24 show Fat but leave it disabled, and only lowpass12 enables it
    // here.
    const Case cases[] = {
        { tone::off, { "Res", "Fat", "Freq" }, false },
        { tone::bell, { "Freq", "Gain", "Q" }, false },
        { tone::lowpass12, { "Res", "Fat", "Freq", "Choke" }, true },
        { tone::smile, { "Freq", "Gain", "LOW" }, false },
        { tone::hysteresis, { "Res", "Fat", "Freq" }, false },
        { tone::highpass24, { "Res", "Fat", "Freq", "Choke" }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        panel.setToneType (c.type);
        EXPECT_EQ (shownBoxLabels (panel), c.shown);
        EXPECT_EQ (panel.getBox (tone::fatBox).isEnabled(), c.fatEnabled);

        // Type first, then Freq, then the type's own boxes, edge to edge and centred.
        const auto shown = visibleLeftToRight (panel);
        // One more than the box labels, because the type combo is a child but not a box.
        ASSERT_EQ (shown.size(), c.shown.size() + 1);
        EXPECT_EQ (shown.front(), &panel.getTypeCombo());
        EXPECT_EQ (shown[1], &panel.getBox (tone::frequencyBox));
        // Each child starts exactly at the previous one's right edge, so there is neither a gap
        // nor an overlap.
        for (size_t i = 1; i < shown.size(); ++i)
            EXPECT_EQ (shown[i]->getX(), shown[i - 1]->getRight());
        // The left margin (x minus the 2 px inset) must equal the right margin (698 minus the last
        // right edge) within 1 px, which allows for an odd spare pixel. For example, a 400 px row
        // leaves 296 px spare, giving x 150, right edge 550, and margins of 148 on both sides.
        EXPECT_NEAR (shown.front()->getX() - 2, (700 - 2) - shown.back()->getRight(), 1);
        // A 44 px tall panel less a 2 px inset at top and bottom gives y 2 and height 40.
        EXPECT_EQ (shown.front()->getY(), 2);
        EXPECT_EQ (shown.front()->getHeight(), 40);
    }
}

TEST_F (TonePanelTest, ImpulseResponseStretchesTheSlotBetweenTypeAndMix)
{
    ToneOptionsPanel panel;
    panel.setSize (500, 44);
    juce::Component slot;
    // Setting the slot parents it at once, even though it stays hidden until the impulse-response
    // type is chosen.
    panel.setImpulseResponseSlot (&slot);
    EXPECT_EQ (slot.getParentComponent(), &panel);
    EXPECT_FALSE (slot.isVisible()) << "only the impulse-response type shows the slot";

    panel.setToneType (tone::impulseResponse);
    EXPECT_EQ (shownBoxLabels (panel), std::vector<juce::String> { "Mix" });
    EXPECT_TRUE (slot.isVisible());
    const auto& mix = panel.getBox (tone::mixBox);
    // Mix sits 12 px in from the right edge, while the combo keeps the 2 px left inset checked at
    // 101.
    EXPECT_EQ (mix.getRight(), 500 - 12);
    // In this mode the slot fills exactly the span between the combo's right edge and Mix's left
    // edge, with no centring.
    EXPECT_EQ (slot.getX(), panel.getTypeCombo().getRight());
    EXPECT_EQ (slot.getRight(), mix.getX());
    EXPECT_EQ (panel.getTypeCombo().getX(), 2);

    panel.setToneType (tone::lowpass24);
    EXPECT_FALSE (slot.isVisible());
    // Passing nullptr detaches the previously set slot from the panel.
    panel.setImpulseResponseSlot (nullptr);
    EXPECT_EQ (slot.getParentComponent(), nullptr);
}

TEST_F (TonePanelTest, OptionRowOffersTheTypesWithShortTextsAndHighlights)
{
    ToneOptionsPanel panel;
    auto& combo = panel.getTypeCombo();
    // An item's position differs from its id (item 3 has id 9), so code that selects by id must
    // not treat the id as an index.
    ASSERT_EQ (combo.getItems().size(), 10u);
    EXPECT_EQ (combo.getItems()[3].text, "Highpass 12 dB");
    EXPECT_EQ (combo.getItems()[3].id, 9);
    EXPECT_EQ (combo.getItems()[7].shortLabel, "BELL");
    EXPECT_TRUE (combo.getTooltip().startsWith ("Tone filter type: Off bypasses the stage;"));

    const auto normal = panel.getBox (tone::qBox).getStyle();
    panel.setHighlighted (true);
    // Highlighting sets the value colour of both the boxes and the combo to colour token 8;
    // clearing it must restore the whole style, which is compared with operator== against the copy
    // saved before.
    EXPECT_EQ (panel.getBox (tone::qBox).getStyle().valueColour, ui_core::tokens::colors()[8]);
    EXPECT_EQ (combo.getStyle().valueColour, ui_core::tokens::colors()[8]);
    panel.setHighlighted (false);
    EXPECT_TRUE (panel.getBox (tone::qBox).getStyle() == normal);

    auto& frequency = panel.getBox (tone::frequencyBox);
    EXPECT_DOUBLE_EQ (frequency.getValue(), 8000.0);
    EXPECT_EQ (frequency.getValueText(), "8.0 kHz");
}

TEST_F (TonePanelTest, ControlsPanelDialModesAndLayout)
{
    ToneControlsPanel panel;
    auto style = panel.getStyle();
    style.padding = 2;
    style.labelGap = 4;
    panel.setStyle (style);
    panel.setDialSize (50);
    const auto labelHeight = panel.getLabelHeight();
    // The size fits exactly two 50 px dials with padding and a 12 px gap: width 2 × 52 + 12 = 116,
    // and height is padding, label, the 4 px gap, the dial and padding again.
    panel.setSize (2 * (50 + 2) + 12, 50 + 2 * 2 + 4 + labelHeight);

    panel.setDialMode (tone::bell);
    auto& first = panel.getCutoffKnob();
    auto& second = panel.getResonanceKnob();
    EXPECT_TRUE (panel.showsSecondDial());
    EXPECT_EQ (panel.getResonanceLabel().getText(), "Gain");
    EXPECT_DOUBLE_EQ (second.getMinimum(), -24.0);
    EXPECT_DOUBLE_EQ (first.getMaximum(), 20000.0);
    // With a logarithmic mapping and a maximum of 20000, 200 sitting at one third of the travel
    // puts the minimum at 20: 20 to 20000 spans three decades, and 200 is one decade up.
    EXPECT_NEAR (first.valueToProportionOfLength (200.0), 1.0 / 3.0, 1e-9) << "cutoff is logarithmic";
    // The label sits at the padding and the dial below it after labelGap, so the dial's y is 2 +
    // labelHeight + 4.
    EXPECT_EQ (first.getBounds(), juce::Rectangle<int> (2, 2 + labelHeight + 4, 50, 50));
    EXPECT_EQ (second.getX(), first.getRight() + 12);
    EXPECT_EQ (panel.getCutoffLabel().getBounds(), juce::Rectangle<int> (2, 2, 50, labelHeight));
    second.setValue (2.5, juce::sendNotificationSync);
    // The gain tooltip carries a sign, one decimal and the unit.
    EXPECT_EQ (second.getTooltip(), "Gain: +2.5 dB");

    panel.setDialMode (tone::impulseResponse);
    EXPECT_FALSE (panel.showsSecondDial());
    EXPECT_FALSE (second.isVisible());
    EXPECT_EQ (panel.getCutoffLabel().getText(), "Mix");
    EXPECT_DOUBLE_EQ (first.getMaximum(), 1.0);
    EXPECT_EQ (first.getBounds().getCentreX(), panel.getWidth() / 2) << "a single dial is centred";
    first.setValue (0.125, juce::sendNotificationSync);
    // The expected texts pin how halves round: 12.5 % shows as 12 here, and at 174, 1234.5 Hz
    // shows as 1234.
    EXPECT_EQ (first.getTooltip(), "IR Mix: 12 %");

    panel.setDialMode (tone::hysteresis);
    EXPECT_EQ (panel.getCutoffLabel().getText(), "Width");
    EXPECT_FALSE (panel.showsSecondDial());

    panel.setDialMode (tone::lowpass12);
    EXPECT_TRUE (second.isVisible());
    EXPECT_EQ (panel.getResonanceLabel().getText(), "Res");
    // Filter modes bring the second dial back as Res, with a maximum of 1.
    EXPECT_DOUBLE_EQ (second.getMaximum(), 1.0);
    first.setValue (1234.5, juce::sendNotificationSync);
    EXPECT_EQ (first.getTooltip(), "Cutoff Frequency: 1234 Hz");
}

TEST_F (TonePanelTest, ActiveStageBrightensBothDials)
{
    ToneControlsPanel panel;
    panel.setSize (200, 120);
    panel.setDialMode (tone::off);
    // While inactive, both dials use the tone knob style; setActive switches both to the bright
    // style, even in off mode.
    EXPECT_TRUE (panel.getCutoffKnob().getStyle() == toneKnobStyle());
    panel.setActive (true);
    EXPECT_TRUE (panel.getCutoffKnob().getStyle() == brightKnobStyle());
    EXPECT_TRUE (panel.getResonanceKnob().getStyle() == brightKnobStyle());
    panel.setActive (false);
    EXPECT_TRUE (panel.getResonanceKnob().getStyle() == toneKnobStyle());
}

TEST_F (TonePanelTest, CharacterControlsCentreTheBiasAndMuteCoercivityWhileHysteresisIsOff)
{
    CharacterControlsPanel panel;
    // Without a setSize call, the panel already has bounds of 172 by 100.
    EXPECT_EQ (panel.getBounds().getWidth(), 172);
    EXPECT_EQ (panel.getBounds().getHeight(), 100);
    auto& bias = panel.getBiasKnob();
    // Coercivity uses the muted tone style until hysteresis is enabled, and then the standard knob
    // style; bias uses the standard style throughout.
    EXPECT_TRUE (panel.getCoercivityKnob().getStyle() == toneKnobStyle());
    EXPECT_TRUE (bias.getStyle() == ui_core::styles::knob());
    panel.setHysteresisEnabled (true);
    EXPECT_TRUE (panel.getCoercivityKnob().getStyle() == ui_core::styles::knob());

    bias.setValue (0.125, juce::sendNotificationSync);
    EXPECT_EQ (bias.getTooltip(), "Bias: +12 %");
    bias.setValue (-0.255, juce::sendNotificationSync);
    EXPECT_EQ (bias.getTooltip(), "Bias: -26 %");

    MouseDriver mouse (panel);
    const auto centre = bias.getBounds().getCentre().toFloat();
    // A double-click resets bias to 0. Bias is set to 0.5 before the alt-click, so that a second
    // reset to 0 can be observed.
    mouse.doubleClick (centre);
    EXPECT_DOUBLE_EQ (bias.getValue(), 0.0);
    bias.setValue (0.5, juce::sendNotificationSync);
    mouse.click (centre, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier
                                             | juce::ModifierKeys::altModifier));
    EXPECT_DOUBLE_EQ (bias.getValue(), 0.0);
}

TEST_F (TonePanelTest, CharacterColumnsTakeTheWiderLabelPlusEightButNeverLessThanTheDial)
{
    CharacterControlsPanel panel;
    auto style = panel.getStyle();
    style.padding = 2;
    panel.setStyle (style);
    panel.setSize (300, 100);
    for (const int dial : { 20, 120 })
    {
        SCOPED_TRACE (dial);
        panel.setDialSize (dial);
        // A column is as wide as the dial or the coercivity label's text plus 8, whichever is
        // larger, so either term can decide the width.
        const auto column = std::max (dial, labelTextWidth (panel.getCoercivityLabel()) + 8);
        EXPECT_EQ (panel.getBiasLabel().getWidth(), column);
        // Columns are spaced by their width plus a 12 px gap, and each knob is centred on its
        // label's column.
        EXPECT_EQ (panel.getCoercivityLabel().getX() - panel.getBiasLabel().getX(), column + 12);
        EXPECT_EQ (panel.getBiasKnob().getBounds().getCentreX(),
                   panel.getBiasLabel().getBounds().getCentreX());
    }
}

TEST_F (TonePanelTest, CharacterOptionsEnableSurgeOnlyInSurgeAndCoercivityOnlyWithHysteresis)
{
    CharacterOptionsPanel panel;
    panel.setSize (600, 44);
    auto& surge = panel.getBox (character::surgeBox);
    // Across modes 0 to 4, Surge is enabled only when the mode equals character::surgeMode.
    for (int mode = 0; mode < 5; ++mode)
    {
        panel.setOverflowMode (mode);
        EXPECT_EQ (surge.isEnabled(), mode == character::surgeMode) << mode;
    }
    auto& coercivity = panel.getBox (character::coercivityBox);
    EXPECT_FALSE (coercivity.isEnabled());
    // Enabling hysteresis both enables the coercivity box and sets the toggle's state.
    panel.setHysteresisEnabled (true);
    EXPECT_TRUE (coercivity.isEnabled());
    EXPECT_TRUE (panel.getHysteresisToggle().getToggleState());

    const std::vector<juce::Component*> order { &panel.getOverflowCombo(), &surge,
                                                &panel.getBox (character::biasBox),
                                                &panel.getHysteresisToggle(), &coercivity };
    EXPECT_EQ (visibleLeftToRight (panel), order);
    // Wide enough for the labels as drawn, upper-cased, so none is cut short.
    const auto& boxStyle = coercivity.getStyle();
    // The box must fit the upper-cased label in its label font, plus horizontal padding on both
    // sides.
    EXPECT_GE (coercivity.getWidth(),
               boxStyle.labelFont.getStringWidthFloat ("COERCIVITY") + 2 * boxStyle.paddingX);
    const auto& comboStyle = panel.getOverflowCombo().getStyle();
    EXPECT_GE (panel.getOverflowCombo().getWidth(),
               comboStyle.labelFont.getStringWidthFloat ("OVERFLOW") + 2 * comboStyle.paddingX);
    EXPECT_EQ (panel.getOverflowCombo().getItems()[2].shortLabel, "Lin");
    // A zero bias still shows a plus sign.
    EXPECT_EQ (panel.getBox (character::biasBox).getValueText(), "+0 %");
}
