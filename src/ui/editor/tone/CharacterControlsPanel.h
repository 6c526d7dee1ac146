#pragma once

#include "ui/editor/panels/ControlPanelStyle.h"
#include "ui/kit/Rotary3DKnob.h"
#include "ui/kit/TextLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ui_panels
{
// The floating panel over the character chip: the bias dial and the coercivity (hysteresis loop
// width) dial, the latter muted while hysteresis is off. The owner binds the dials.
class CharacterControlsPanel : public juce::Component
{
public:
    CharacterControlsPanel();
    ~CharacterControlsPanel() override;

    void setHysteresisEnabled (bool on);
    bool isHysteresisEnabled() const noexcept { return hysteresisOn; }
    void applyKnobStyles();

    void setStyle (const ControlPanelStyle& newStyle);
    const ControlPanelStyle& getStyle() const noexcept { return style; }

    void setDialSize (int size);
    int getDialSize() const noexcept { return dialSize; }
    int getLabelHeight() const { return biasLabel.getPreferredHeight(); }
    // The wider label plus 8: the owner sizes the panel so that both columns fit.
    int getLabelColumnWidth() const;

    void updateBiasTooltip();
    void updateCoercivityTooltip();

    ui_core::Rotary3DKnob& getBiasKnob() noexcept { return *biasKnob; }
    ui_core::Rotary3DKnob& getCoercivityKnob() noexcept { return coercivityKnob; }
    const ui_core::TextLabel& getBiasLabel() const noexcept { return biasLabel; }
    const ui_core::TextLabel& getCoercivityLabel() const noexcept { return coercivityLabel; }

    // The help of the dial (or its depth ring) a mouse button is held on, first dial first; empty
    // when none is held.
    juce::String getPressedControlTooltip();

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    ControlPanelStyle style;
    bool hysteresisOn = false;
    int dialSize = 56;

    std::unique_ptr<ui_core::Rotary3DKnob> biasKnob;
    ui_core::Rotary3DKnob coercivityKnob;
    ui_core::TextLabel biasLabel { "Bias" };
    ui_core::TextLabel coercivityLabel { "Coercivity" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CharacterControlsPanel)
};

// A label's text in one line of its font, upper-cased when its style asks, rounded up.
int labelTextWidth (const ui_core::TextLabel& label);
} // namespace ui_panels
