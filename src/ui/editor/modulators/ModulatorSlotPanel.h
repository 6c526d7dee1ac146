#pragma once

#include "ui/editor/modulators/LfoSourcePanel.h"
#include "ui/editor/modulators/ModSourcePanel.h"

namespace ui_panels
{
// One modulator slot's entry of the options row: the envelope row and the LFO row in the same
// place, one of them shown by the slot's type. Paints nothing of its own.
class ModulatorSlotPanel : public juce::Component
{
public:
    ModulatorSlotPanel();
    ~ModulatorSlotPanel() override;

    void setShowsLfo (bool lfo);
    bool showsLfo() const noexcept { return lfoShown; }
    // Gives both rows the look of a slot whose chip has (or lost) the edit focus.
    void setHighlighted (bool shouldHighlight);
    // After a theme change: both rows rebuild their looks, keeping the highlight.
    void refreshStyles();
    void setStyle (const ControlPanelStyle& newStyle);
    // The tooltip of the shown row's box a mouse button is held on, empty when none.
    juce::String getPressedControlTooltip();

    ModSourcePanel& getModSourcePanel() noexcept { return modSourcePanel; }
    LfoSourcePanel& getLfoSourcePanel() noexcept { return lfoSourcePanel; }

    void resized() override;

private:
    bool lfoShown = false;
    ModSourcePanel modSourcePanel;
    LfoSourcePanel lfoSourcePanel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulatorSlotPanel)
};
} // namespace ui_panels
