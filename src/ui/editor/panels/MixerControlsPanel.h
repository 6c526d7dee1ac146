#pragma once

#include "ui/editor/panels/ControlPanelStyle.h"
#include "ui/kit/Rotary3DKnob.h"
#include "ui/kit/TextLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui_panels
{
// The floating panel of the mixer stage: input gain, output gain and dry/wet mix dials, each under
// its label. The owner binds the dials, puts its gain-link and normalize buttons in the two slots
// (it keeps owning them) and tells the panel whether the gains are linked, which the two connector
// lines from the link button to the gain dials show.
class MixerControlsPanel : public juce::Component
{
public:
    static constexpr int minimumKnobSize = 52;

    MixerControlsPanel();

    // Also gives the dials and labels fresh themed styles; lays nothing out.
    void setStyle (const ControlPanelStyle& newStyle);
    const ControlPanelStyle& getStyle() const noexcept { return style; }

    // The side of the three dials: what fits the panel, at least minimumKnobSize.
    int getKnobSize() const;

    // The help of the dial (or its depth ring) a mouse button is held on; empty when none is held.
    juce::String getPressedControlTooltip();

    // A new component is shown and added, the previous one removed; null empties the slot.
    void setLinkButton (juce::Component* button);
    void setNormalizeButton (juce::Component* button);
    juce::Component* getLinkButton() const noexcept { return linkButton; }
    juce::Component* getNormalizeButton() const noexcept { return normalizeButton; }

    // Repaints only when it changed.
    void setGainLinked (bool linked);
    bool isGainLinked() const noexcept { return gainLinked; }

    ui_core::Rotary3DKnob& getInputGainKnob() noexcept { return inputGainKnob; }
    ui_core::Rotary3DKnob& getOutputGainKnob() noexcept { return outputGainKnob; }
    ui_core::Rotary3DKnob& getMixKnob() noexcept { return mixKnob; }
    const ui_core::TextLabel& getInputLabel() const noexcept { return inLabel; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void replaceSlot (juce::Component*& slot, juce::Component* replacement);
    void paintConnectors (juce::Graphics& g) const;

    ControlPanelStyle style;
    ui_core::Rotary3DKnob inputGainKnob, outputGainKnob, mixKnob;
    ui_core::TextLabel inLabel { "In" }, outLabel { "Out" }, mixLabel { "Mix" };
    juce::Component* linkButton = nullptr;
    juce::Component* normalizeButton = nullptr;
    bool gainLinked = false;

    JUCE_DECLARE_NON_COPYABLE (MixerControlsPanel)
};
} // namespace ui_panels
