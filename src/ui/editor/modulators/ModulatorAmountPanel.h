#pragma once

#include "ui/editor/panels/ControlPanelStyle.h"
#include "ui/kit/Rotary3DKnob.h"
#include "ui/kit/TextLabel.h"

namespace ui_panels
{
// The floating one-dial panel over a slot chip that sets the slot's overall amount: a "Size"
// caption over a bright dial from 0 to 1. The owner binds the dial and sizes the panel.
class ModulatorAmountPanel : public juce::Component
{
public:
    ModulatorAmountPanel();
    ~ModulatorAmountPanel() override;

    void setStyle (const ControlPanelStyle& newStyle);
    const ControlPanelStyle& getStyle() const noexcept { return style; }
    // Lays out again only when the size changes.
    void setDialSize (int size);
    int getDialSize() const noexcept { return dialSize; }
    // "Modulation Amount: " and the value as a whole percentage, halves rounded away from zero.
    void updateAmountTooltip();

    ui_core::Rotary3DKnob& getAmountKnob() noexcept { return amountKnob; }
    ui_core::TextLabel& getSizeLabel() noexcept { return sizeLabel; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    ControlPanelStyle style;
    int dialSize = 56;
    ui_core::Rotary3DKnob amountKnob;
    ui_core::TextLabel sizeLabel { "Size" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulatorAmountPanel)
};
} // namespace ui_panels
