#pragma once

#include "ui/editor/panels/ControlPanelStyle.h"
#include "ui/kit/Rotary3DKnob.h"
#include "ui/kit/TextLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui_panels
{
// The floating panel over a tone chip with the stage's main dials. Its dial mode follows the
// stage's type: cutoff with resonance or with gain, or a single 0..1 dial (the legacy hysteresis
// width, the impulse-response mix). The owner binds the dials and sizes the panel.
class ToneControlsPanel : public juce::Component
{
public:
    ToneControlsPanel();
    ~ToneControlsPanel() override;

    // Reconfigures both dials for a tone type, also when the mode is unchanged.
    void setDialMode (int toneType);
    int getDialMode() const noexcept { return dialMode; }
    bool showsSecondDial() const;

    // Bright dials for a stage that is on, muted ones for a stage that is off.
    void setActive (bool shouldBeActive);
    bool isActive() const noexcept { return active; }

    void setStyle (const ControlPanelStyle& newStyle);
    const ControlPanelStyle& getStyle() const noexcept { return style; }

    void setDialSize (int size);
    int getDialSize() const noexcept { return dialSize; }
    int getLabelHeight() const { return cutoffLabel.getPreferredHeight(); }

    // A mouse button is down on a dial or its depth ring; the owner keeps the panel open meanwhile.
    bool isDialDragging() const;

    void updateCutoffTooltip();
    void updateResonanceTooltip();

    // The first dial (cutoff, or the single 0..1 dial) and the second (resonance or gain).
    ui_core::Rotary3DKnob& getCutoffKnob() noexcept { return cutoffKnob; }
    ui_core::Rotary3DKnob& getResonanceKnob() noexcept { return resonanceKnob; }
    const ui_core::TextLabel& getCutoffLabel() const noexcept { return cutoffLabel; }
    const ui_core::TextLabel& getResonanceLabel() const noexcept { return resonanceLabel; }

    // The help of the dial (or its depth ring) a mouse button is held on, first dial first; empty
    // when none is held.
    juce::String getPressedControlTooltip();

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void applyKnobStyles();

    ControlPanelStyle style;
    bool active = false;
    int dialMode = -1;
    int dialSize = 56;

    ui_core::Rotary3DKnob cutoffKnob;
    ui_core::TextLabel cutoffLabel { "Cutoff" };
    ui_core::Rotary3DKnob resonanceKnob;
    ui_core::TextLabel resonanceLabel { "Res" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToneControlsPanel)
};

// True while a mouse button is down on the dial or on its depth ring.
bool isDialPressed (const ui_core::Rotary3DKnob& dial);
} // namespace ui_panels
