#pragma once

#include "ui/kit/styles/InlineToggleButtonStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui_core
{
// An on/off switch drawn as a rounded box with its upper-cased caption (the button text) over a
// status dot and, optionally, a level bar.
class InlineToggleButton : public juce::ToggleButton
{
public:
    explicit InlineToggleButton (const juce::String& componentName);
    ~InlineToggleButton() override;

    void setStyle (const InlineToggleButtonStyle& newStyle);
    const InlineToggleButtonStyle& getStyle() const noexcept { return style; }

    // The bar's level, written by the owner, who then repaints.
    float level = 0.0f;

    bool isHovered() const noexcept { return hovered; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted,
                      bool shouldDrawButtonAsDown) override;

private:
    InlineToggleButtonStyle style;
    bool hovered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InlineToggleButton)
};
} // namespace ui_core
