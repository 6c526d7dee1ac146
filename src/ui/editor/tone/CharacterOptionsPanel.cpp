/*
 * Builds the character section's options row: an overflow combo, surge, bias and coercivity number
 * boxes, and a hysteresis switch. packOptionRow places them in one row at widths measured from
 * their labels and sample texts. The overflow mode and the hysteresis flag only enable or disable
 * the boxes they govern. Highlight and theme changes swap between the normal and highlighted looks
 * of one style set.
 */
#include "ui/editor/tone/CharacterOptionsPanel.h"

#include "ui/kit/Styles.h"

namespace ui_panels
{
namespace
{
// The combo is measured as if it showed this value.
constexpr const char* overflowSample = "Soft";
} // namespace

CharacterOptionsPanel::CharacterOptionsPanel()
{
    for (const auto& item : character::overflowItems())
        overflowCombo.addItem (item.menuText, item.id, item.boxText);
    overflowCombo.setTooltip (character::overflowTooltip);
    overflowCombo.setStyle (styles.combo);
    addAndMakeVisible (overflowCombo);

    hysteresisToggle.setButtonText ("Hysteresis");
    hysteresisToggle.setStyle (ui_core::styles::inlineToggleButton());
    hysteresisToggle.setTooltip (character::hysteresisTooltip);
    addAndMakeVisible (hysteresisToggle);

    // Boxes are built in Box enum order, so boxEntries()[i] lands in the slot that getBox reads
    // for that box.
    for (size_t i = 0; i < boxes.size(); ++i)
    {
        boxes[i] = makeOptionBox (character::boxEntries()[i], styles.numberBox);
        addAndMakeVisible (*boxes[i]);
    }
    // Sets the initial enable states. Mode 0 is not surgeMode, so the surge box starts disabled,
    // and coercivity starts disabled because hysteresis is off.
    setOverflowMode (0);
    setHysteresisEnabled (false);
}

CharacterOptionsPanel::~CharacterOptionsPanel() = default;

void CharacterOptionsPanel::setOverflowMode (int mode)
{
    // Only the stored mode and the surge box change here; the combo's selection is left to the
    // owner's binding. Mode 4, which is combo id 5 (Surge), enables the box.
    overflowMode = mode;
    getBox (character::surgeBox).setEnabled (mode == character::surgeMode);
}

void CharacterOptionsPanel::setHysteresisEnabled (bool on)
{
    hysteresisToggle.setToggleState (on, juce::dontSendNotification);
    getBox (character::coercivityBox).setEnabled (on);
}

void CharacterOptionsPanel::setHighlighted (bool shouldBeHighlighted)
{
    if (highlighted == shouldBeHighlighted)
        return;
    highlighted = shouldBeHighlighted;
    applyStyles();
}

void CharacterOptionsPanel::refreshStyles()
{
    styles = makeOptionRowStyles();
    // The switch takes the fresh shared style directly, since applyStyles leaves it alone.
    hysteresisToggle.setStyle (ui_core::styles::inlineToggleButton());
    applyStyles();
    // Widths are measured with the styles, so the row is packed again.
    resized();
}

void CharacterOptionsPanel::applyStyles()
{
    overflowCombo.setStyle (highlighted ? styles.highlightedCombo : styles.combo);
    for (auto& box : boxes)
        box->setStyle (highlighted ? styles.highlightedNumberBox : styles.numberBox);
}

void CharacterOptionsPanel::resized()
{
    auto boxItem = [this] (character::Box box) -> std::pair<juce::Component*, int>
    {
        const auto& entry = character::boxEntries()[(size_t) box];
        return { &getBox (box), measureNumberBoxWidth (entry.label, entry.sample, styles.numberBox) };
    };
    // The row order is overflow, surge, bias, hysteresis switch and coercivity, each paired with
    // its measured width.
    packOptionRow (
        { { &overflowCombo, measureComboWidth (overflowCombo.getLabelText(), overflowSample, styles.combo) },
          boxItem (character::surgeBox),
          boxItem (character::biasBox),
          { &hysteresisToggle, measureToggleWidth ("Hysteresis", hysteresisToggle.getStyle()) },
          boxItem (character::coercivityBox) },
        getWidth(), getHeight());
}
} // namespace ui_panels
