/*
 * Builds the floating panel with the bias and coercivity dials, each with its label above it, and
 * lays them out as two equal columns centred across the panel with the dials at the bottom. The
 * owner binds the dials through the getters. The panel keeps each dial's tooltip current from its
 * value, restyles the coercivity dial when the hysteresis flag changes, and lays out again when
 * the style or dial size changes. The bias dial is a file-local subclass reached through a
 * pointer, so that a double-click can centre it.
 */
#include "ui/editor/tone/CharacterControlsPanel.h"

#include "ui/editor/panels/DialStyles.h"
#include "ui/editor/tone/CharacterTexts.h"
#include "ui/kit/Styles.h"

#include <cmath>

namespace ui_panels
{
namespace
{
constexpr int columnGap = 12;
// Added to the wider label's width so that a label never fills its column edge to edge: a label
// measuring 61.2 rounds up to 62, giving a column of 70.
constexpr int labelMargin = 8;

// A double-click puts the bias back to its centre through the slider's own double-click value,
// which the drag listeners hear as one gesture, unless the owner has claimed double-clicks.
class CentringKnob : public ui_core::Rotary3DKnob
{
public:
    // With no owner handler, the call goes to the slider, which resets to the double-click return
    // value of 0.0 set in the constructor.
    void mouseDoubleClick (const juce::MouseEvent& e) override
    {
        if (onDoubleClick)
            onDoubleClick();
        else
            juce::Slider::mouseDoubleClick (e);
    }
};
} // namespace

// Upper-cases before measuring when the style does, since the shown text is what must fit. The
// ceiling rounds a fractional width up to whole pixels.
int labelTextWidth (const ui_core::TextLabel& label)
{
    const auto& labelStyle = label.getStyle();
    const auto text = labelStyle.upperCase ? label.getText().toUpperCase() : label.getText();
    return (int) std::ceil (labelStyle.font.getStringWidthFloat (text));
}

// The bias dial is created as a CentringKnob but held as its base type, because that subclass is
// local to this file.
CharacterControlsPanel::CharacterControlsPanel()
    : biasKnob (std::make_unique<CentringKnob>())
{
    // An interval of 0.0 keeps both dials continuous. The bias runs -1..1 with 0 as its centre,
    // which a double-click returns to.
    biasKnob->setRange (-1.0, 1.0, 0.0);
    biasKnob->setDoubleClickReturnValue (true, 0.0);
    coercivityKnob.setRange (0.0, 1.0, 0.0);
    for (auto* knob : { biasKnob.get(), &coercivityKnob })
        knob->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    applyKnobStyles();
    // The tooltips follow every value change, including those made by the owner's binding, so the
    // help shows the current value.
    biasKnob->onValueChange = [this] { updateBiasTooltip(); };
    coercivityKnob.onValueChange = [this] { updateCoercivityTooltip(); };

    for (auto* label : { &biasLabel, &coercivityLabel })
        label->setStyle (ui_core::styles::textLabel());
    addAndMakeVisible (biasLabel);
    addAndMakeVisible (*biasKnob);
    addAndMakeVisible (coercivityLabel);
    addAndMakeVisible (coercivityKnob);
    // Run once by hand so the tooltips exist before any value change.
    updateBiasTooltip();
    updateCoercivityTooltip();
    setSize (172, 100);
}

CharacterControlsPanel::~CharacterControlsPanel() = default;

void CharacterControlsPanel::setHysteresisEnabled (bool on)
{
    // An unchanged flag returns early, so both dials are not restyled for nothing.
    if (hysteresisOn == on)
        return;
    hysteresisOn = on;
    applyKnobStyles();
}

void CharacterControlsPanel::applyKnobStyles()
{
    biasKnob->setStyle (ui_core::styles::knob());
    // Only coercivity changes its look: the normal knob style while hysteresis is on, the muted
    // tone style while it is off.
    coercivityKnob.setStyle (hysteresisOn ? ui_core::styles::knob() : toneKnobStyle());
}

void CharacterControlsPanel::setStyle (const ControlPanelStyle& newStyle)
{
    style = newStyle;
    applyKnobStyles();
    biasLabel.setStyle (ui_core::styles::textLabel());
    coercivityLabel.setStyle (ui_core::styles::textLabel());
    // Layout runs again because the padding and label gap come from the style.
    resized();
    repaint();
}

void CharacterControlsPanel::setDialSize (int size)
{
    if (dialSize == size)
        return;
    dialSize = size;
    resized();
}

int CharacterControlsPanel::getLabelColumnWidth() const
{
    return std::max (labelTextWidth (biasLabel), labelTextWidth (coercivityLabel)) + labelMargin;
}

void CharacterControlsPanel::updateBiasTooltip()
{
    biasKnob->setTooltip (character::biasTooltip (biasKnob->getValue()));
}

void CharacterControlsPanel::updateCoercivityTooltip()
{
    coercivityKnob.setTooltip (character::coercivityTooltip (coercivityKnob.getValue()));
}

juce::String CharacterControlsPanel::getPressedControlTooltip()
{
    const auto text = biasKnob->getEffectiveTooltip();
    // The bias dial is asked first, so if both had text the bias text would win.
    return text.isNotEmpty() ? text : coercivityKnob.getEffectiveTooltip();
}

void CharacterControlsPanel::paint (juce::Graphics& g)
{
    paintFloatingPanelBody (g, getLocalBounds().toFloat(), style);
}

void CharacterControlsPanel::resized()
{
    const auto padding = style.padding;
    const auto labelHeight = biasLabel.getPreferredHeight();
    // The dial sits on the bottom of the padded area, and the inner height never drops below 0.
    // Example: height 100, padding 8 and dial 56 give 8 + 84 - 56 = 36. The label sits labelGap
    // plus its own height above that.
    const auto dialTop = padding + std::max (0, getHeight() - 2 * padding) - dialSize;
    const auto labelTop = dialTop - style.labelGap - labelHeight;
    // Each column is at least as wide as the dial and widens to fit the longer label.
    const auto column = std::max (dialSize, getLabelColumnWidth());
    // The two columns and the gap are centred across the inner width: width 172, padding 8 and
    // column 70 give 8 + (156 - 152) / 2 = 10.
    auto x = padding + (std::max (0, getWidth() - 2 * padding) - (2 * column + columnGap)) / 2;

    for (auto [label, knob] :
         { std::pair<ui_core::TextLabel*, ui_core::Rotary3DKnob*> { &biasLabel, biasKnob.get() },
           { &coercivityLabel, &coercivityKnob } })
    {
        label->setBounds (x, labelTop, column, labelHeight);
        // In a column wider than the dial, the dial is centred: a column of 70 and a dial of 56
        // offset it by 7.
        knob->setBounds (x + (column - dialSize) / 2, dialTop, dialSize, dialSize);
        x += column + columnGap;
    }
}
} // namespace ui_panels
