#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ui_core
{
// What the chips share: a hover flag that follows the mouse, and a right-button press that only
// calls `onRightClick` (the owner's menu), never clicking or toggling the button.
class ChipButton : public juce::Button
{
public:
    explicit ChipButton (const juce::String& name);
    ~ChipButton() override;

    std::function<void (const juce::MouseEvent&)> onRightClick;

    bool isHovered() const noexcept { return hovered; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    bool hovered = false;
    bool rightPress = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChipButton)
};
} // namespace ui_core
