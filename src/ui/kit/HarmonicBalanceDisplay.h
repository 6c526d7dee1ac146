#pragma once

#include "ui/kit/DynamicLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui_components
{
// The one-line header over the lane faders: "Harmonic Balance", or, while a fader is hovered,
// what that fader mixes, in the accent colour.
class HarmonicBalanceDisplay : public juce::Component
{
public:
    HarmonicBalanceDisplay();
    ~HarmonicBalanceDisplay() override;

    // The index of the hovered fader, -1 for none.
    void setHoveredLane (int index);

    const ui_core::DynamicLabel& getLabel() const noexcept { return label; }

    void resized() override;

private:
    ui_core::DynamicLabel label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HarmonicBalanceDisplay)
};
} // namespace ui_components
