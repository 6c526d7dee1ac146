/*
 * Holds the envelope row and the LFO row in the same bounds and shows one of them. Highlight,
 * theme and style changes go to both rows, so the hidden one is up to date when it is shown.
 */
#include "ui/editor/modulators/ModulatorSlotPanel.h"

namespace ui_panels
{
ModulatorSlotPanel::ModulatorSlotPanel()
{
    addAndMakeVisible (modSourcePanel);
    // The LFO row starts hidden, matching lfoShown's starting false.
    addChildComponent (lfoSourcePanel);
}

ModulatorSlotPanel::~ModulatorSlotPanel() = default;

void ModulatorSlotPanel::setShowsLfo (bool lfo)
{
    // The envelope row's visibility is checked as well as the flag, so a visibility changed
    // elsewhere is put right even when the flag is unchanged.
    if (lfo == lfoShown && modSourcePanel.isVisible() == !lfo)
        return;
    lfoShown = lfo;
    modSourcePanel.setVisible (!lfo);
    lfoSourcePanel.setVisible (lfo);
}

void ModulatorSlotPanel::setHighlighted (bool shouldHighlight)
{
    modSourcePanel.setHighlighted (shouldHighlight);
    lfoSourcePanel.setHighlighted (shouldHighlight);
}

void ModulatorSlotPanel::refreshStyles()
{
    modSourcePanel.buildStyles();
    lfoSourcePanel.buildStyles();
}

void ModulatorSlotPanel::setStyle (const ControlPanelStyle& newStyle)
{
    modSourcePanel.setStyle (newStyle);
    lfoSourcePanel.setStyle (newStyle);
}

juce::String ModulatorSlotPanel::getPressedControlTooltip()
{
    // Only number boxes are checked, in the order below; a held combo gives an empty tooltip.
    const auto pressed = [] (const ui_core::NumberBox& box) { return box.isMouseButtonDown(); };
    if (lfoShown)
    {
        for (auto* box : { &lfoSourcePanel.rateBox, &lfoSourcePanel.phaseBox })
            if (pressed (*box))
                return box->getTooltip();
        return {};
    }
    for (auto* box : { &modSourcePanel.gainBox, &modSourcePanel.riseBox, &modSourcePanel.fallBox,
                       &modSourcePanel.hpfBox })
        if (pressed (*box))
            return box->getTooltip();
    return {};
}

void ModulatorSlotPanel::resized()
{
    modSourcePanel.setBounds (getLocalBounds());
    lfoSourcePanel.setBounds (getLocalBounds());
}
} // namespace ui_panels
