#pragma once

#include "ui/kit/styles/ModSourceChipStyle.h"

#include "ui/kit/ChipButton.h"

namespace ui_core
{
// A modulator slot's chip: its upper-cased name over a value text or an activity bar, drawn in a
// second style while the slot is active. The owner writes the state fields and repaints; the chip
// never changes them itself.
class ModSourceChip : public ChipButton
{
public:
    explicit ModSourceChip (const juce::String& name);
    ~ModSourceChip() override;

    void setStyle (const ModSourceChipStyle& newStyle);
    // Repaints only while the chip is active, since only then is the style shown.
    void setActiveStyle (const ModSourceChipStyle& newStyle);

    juce::String valueText { "Off" };
    bool active = false;      // drawn in the active style
    bool lit = false;         // value text and bar in their active colours
    bool highlighted = false; // drawn as if hovered
    float level = 0.0f;       // the bar's fill, 0 to 1

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted,
                      bool shouldDrawButtonAsDown) override;

private:
    ModSourceChipStyle style;
    ModSourceChipStyle activeStyle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModSourceChip)
};
} // namespace ui_core
