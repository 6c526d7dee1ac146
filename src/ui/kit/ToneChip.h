#pragma once

#include "ui/kit/styles/ChipStyle.h"

#include "ui/kit/ChipButton.h"

namespace ui_core
{
// A tone stage's chip: an upper-cased caption over an upper-cased value text, drawn in its hover
// style while hovered, selected or emphasised.
class ToneChip : public ChipButton
{
public:
    explicit ToneChip (const juce::String& caption);
    ~ToneChip() override;

    void setStyle (const ChipStyle& newStyle);
    // Repaints only while the hover style is in use.
    void setHoverStyle (const ChipStyle& newStyle);
    void setValueText (const juce::String& text);
    void setActive (bool shouldBeActive);
    const juce::String& getValueText() const noexcept { return valueText; }
    bool isActive() const noexcept { return active; }

    // Owner-set highlights; the owner repaints after writing them.
    bool selected = false;
    bool emphasised = false;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted,
                      bool shouldDrawButtonAsDown) override;

private:
    bool usesHoverStyle() const noexcept { return isHovered() || selected || emphasised; }

    ChipStyle style;
    ChipStyle hoverStyle;
    juce::String caption;
    juce::String valueText { "Off" };
    bool active = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToneChip)
};
} // namespace ui_core
