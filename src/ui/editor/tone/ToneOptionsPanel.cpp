/*
 * Builds a tone stage's options row: a type combo, the stage's number boxes, and an optional
 * impulse-response slot whose component belongs to the caller. setToneType takes each box's
 * visibility from tone::optionVisibilityFor and then lays out. resized either packs the combo and
 * the type's boxes with packOptionRow or, for the impulse-response type, places the combo, slot
 * and mix box by hand. Highlight and theme changes swap between the normal and highlighted looks
 * of one style set.
 */
#include "ui/editor/tone/ToneOptionsPanel.h"

namespace ui_panels
{
namespace
{
// The type box is measured for its widest short text.
constexpr const char* typeSample = "SMILE";
// The impulse-response layout keeps the mix box this far from the right edge.
constexpr int rightInset = 12;
// The margin around the hand-placed impulse-response row; its items are at most maxItemHeight
// tall.
constexpr int rowMargin = 2;
constexpr int maxItemHeight = 40;
} // namespace

ToneOptionsPanel::ToneOptionsPanel()
{
    for (const auto& item : tone::typeItems())
        typeCombo.addItem (item.menuText, item.id, item.boxText);
    typeCombo.setTooltip (tone::typeTooltip);
    typeCombo.setStyle (styles.combo);
    addAndMakeVisible (typeCombo);

    // Boxes start hidden; setToneType decides which of them show.
    for (size_t i = 0; i < boxes.size(); ++i)
    {
        boxes[i] = makeOptionBox (tone::boxEntries()[i], styles.numberBox);
        addChildComponent (*boxes[i]);
    }
    // Starting on the off type sets every visibility and the first layout.
    setToneType (tone::off);
}

ToneOptionsPanel::~ToneOptionsPanel() = default;

void ToneOptionsPanel::setToneType (int newType)
{
    toneType = newType;
    const auto shown = tone::optionVisibilityFor (newType);
    getBox (tone::resonanceBox).setVisible (shown.resonance);
    getBox (tone::fatBox).setVisible (shown.fat);
    // The fat box can be shown yet disabled, depending on the type.
    getBox (tone::fatBox).setEnabled (shown.fatEnabled);
    getBox (tone::frequencyBox).setVisible (shown.frequency);
    getBox (tone::gainBox).setVisible (shown.gain);
    getBox (tone::lowShelfBox).setVisible (shown.lowShelf);
    getBox (tone::qBox).setVisible (shown.q);
    getBox (tone::mixBox).setVisible (shown.mix);
    getBox (tone::chokeBox).setVisible (shown.choke);
    // The slot is optional, so it is only shown or hidden once one is set.
    if (impulseResponseSlot != nullptr)
        impulseResponseSlot->setVisible (shown.impulseResponseSlot);
    resized();
}

void ToneOptionsPanel::setImpulseResponseSlot (juce::Component* slot)
{
    if (slot == impulseResponseSlot)
        return;
    // The old slot is only removed as a child and is never deleted here, so its owner must keep it
    // alive.
    if (impulseResponseSlot != nullptr)
        removeChildComponent (impulseResponseSlot);
    impulseResponseSlot = slot;
    if (slot != nullptr)
    {
        addChildComponent (slot);
        // The new slot's visibility follows the current type, just as setToneType would set it.
        slot->setVisible (tone::optionVisibilityFor (toneType).impulseResponseSlot);
    }
    resized();
}

void ToneOptionsPanel::setHighlighted (bool shouldBeHighlighted)
{
    if (highlighted == shouldBeHighlighted)
        return;
    highlighted = shouldBeHighlighted;
    applyStyles();
}

void ToneOptionsPanel::refreshStyles()
{
    styles = makeOptionRowStyles();
    applyStyles();
    resized();
}

void ToneOptionsPanel::applyStyles()
{
    typeCombo.setStyle (highlighted ? styles.highlightedCombo : styles.combo);
    for (auto& box : boxes)
        box->setStyle (highlighted ? styles.highlightedNumberBox : styles.numberBox);
}

int ToneOptionsPanel::widthOf (tone::Box box) const
{
    // The width comes from the entry's label and widest sample in the normal number-box style.
    const auto& entry = tone::boxEntries()[(size_t) box];
    return measureNumberBoxWidth (entry.label, entry.sample, styles.numberBox);
}

void ToneOptionsPanel::resized()
{
    const auto comboWidth = measureComboWidth (typeCombo.getLabelText(), typeSample, styles.combo);
    if (toneType == tone::impulseResponse)
    {
        // The row height is the inner height capped at 40 and never negative: height 30 gives 26,
        // and height 100 gives 40.
        const auto itemHeight = std::min (maxItemHeight, std::max (0, getHeight() - 2 * rowMargin));
        typeCombo.setBounds (rowMargin, rowMargin, comboWidth, itemHeight);
        // The slot starts at the combo's right edge and ends at the mix box, which sits rightInset
        // from the right edge.
        const auto slotLeft = rowMargin + comboWidth;
        const auto mixWidth = widthOf (tone::mixBox);
        const auto right = getWidth() - rightInset;
        // Example: width 400, combo 80 and mix 70 give slotLeft 82, the mix box at 318, and a slot
        // width of 236. When the mix box would start left of slotLeft, the slot width is 0.
        if (impulseResponseSlot != nullptr)
            impulseResponseSlot->setBounds (slotLeft, rowMargin,
                                            std::max (0, std::max (slotLeft, right - mixWidth) - slotLeft),
                                            itemHeight);
        getBox (tone::mixBox).setBounds (right - mixWidth, rowMargin, mixWidth, itemHeight);
        return;
    }

    // For other types, the combo and frequency come first. Gain types add gain, plus a low shelf
    // for smile or a Q for bell; the rest add resonance and fat, plus choke when the visibility
    // table shows it.
    OptionRowItems items { { &typeCombo, comboWidth } };
    auto add = [&] (tone::Box box) { items.emplace_back (&getBox (box), widthOf (box)); };
    add (tone::frequencyBox);
    if (tone::isGainType (toneType))
    {
        add (tone::gainBox);
        if (toneType == tone::smile)
            add (tone::lowShelfBox);
        if (toneType == tone::bell)
            add (tone::qBox);
    }
    else
    {
        add (tone::resonanceBox);
        add (tone::fatBox);
        if (tone::optionVisibilityFor (toneType).choke)
            add (tone::chokeBox);
    }
    packOptionRow (items, getWidth(), getHeight());
}
} // namespace ui_panels
