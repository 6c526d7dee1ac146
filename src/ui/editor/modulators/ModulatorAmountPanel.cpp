/*
 * Sets up and lays out the floating amount panel: a bright dial from 0 to 1 with a "Size" caption
 * above it, on the floating panel body. Each change of the dial's value refreshes its percentage
 * tooltip. setStyle always lays out again; setDialSize does so only when the size changes. resized
 * puts the dial centred at the bottom inside the padding, with the caption just above it.
 */
#include "ui/editor/modulators/ModulatorAmountPanel.h"

#include "ui/editor/panels/DialStyles.h"
#include "ui/kit/Styles.h"

#include <cmath>

namespace ui_panels
{
ModulatorAmountPanel::ModulatorAmountPanel()
{
    amountKnob.setStyle (brightKnobStyle());
    amountKnob.setRange (0.0, 1.0);
    amountKnob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // The tooltip follows each value change; the call below sets it for the starting value.
    amountKnob.onValueChange = [this] { updateAmountTooltip(); };
    updateAmountTooltip();
    sizeLabel.setStyle (ui_core::styles::textLabel());
    addAndMakeVisible (amountKnob);
    addAndMakeVisible (sizeLabel);
}

ModulatorAmountPanel::~ModulatorAmountPanel() = default;

void ModulatorAmountPanel::setStyle (const ControlPanelStyle& newStyle)
{
    style = newStyle;
    amountKnob.setStyle (brightKnobStyle());
    sizeLabel.setStyle (ui_core::styles::textLabel());
    resized();
    repaint();
}

void ModulatorAmountPanel::setDialSize (int size)
{
    if (size == dialSize)
        return;
    dialSize = size;
    resized();
}

void ModulatorAmountPanel::updateAmountTooltip()
{
    // std::lround takes halves away from zero: 12.5 % reads 13 %.
    const auto percent = std::lround (amountKnob.getValue() * 100.0);
    amountKnob.setTooltip ("Modulation Amount: " + juce::String ((int) percent) + "%");
}

void ModulatorAmountPanel::paint (juce::Graphics& g)
{
    paintFloatingPanelBody (g, getLocalBounds().toFloat(), style);
}

void ModulatorAmountPanel::resized()
{
    const auto innerWidth = std::max (0, getWidth() - 2 * style.padding);
    // Example: a panel 100 high with padding 12 and a 56 dial gives 12 + 76 - 56 = 32. A panel
    // shorter than the dial gives a negative top.
    const auto dialTop = style.padding + std::max (0, getHeight() - 2 * style.padding) - dialSize;
    const auto labelHeight = sizeLabel.getPreferredHeight();
    sizeLabel.setBounds (style.padding, dialTop - style.labelGap - labelHeight, innerWidth, labelHeight);
    // The dial is centred across the inner width: a panel 80 wide gives an inner width of 56 and x
    // = 12.
    amountKnob.setBounds (style.padding + (innerWidth - dialSize) / 2, dialTop, dialSize, dialSize);
}
} // namespace ui_panels
