#include "ui/kit/ChipButton.h"

namespace ui_core
{
ChipButton::ChipButton (const juce::String& name)
    : juce::Button (name)
{
}

ChipButton::~ChipButton() = default;

void ChipButton::mouseEnter (const juce::MouseEvent& e)
{
    hovered = true;
    repaint();
    juce::Button::mouseEnter (e);
}

void ChipButton::mouseExit (const juce::MouseEvent& e)
{
    hovered = false;
    repaint();
    juce::Button::mouseExit (e);
}

void ChipButton::mouseDown (const juce::MouseEvent& e)
{
    rightPress = e.mods.isRightButtonDown();
    if (rightPress)
    {
        if (onRightClick)
            onRightClick (e);
        return;
    }
    juce::Button::mouseDown (e);
}

// The framework's button would take a drag or release after a right press as its own press.
void ChipButton::mouseDrag (const juce::MouseEvent& e)
{
    if (!rightPress)
        juce::Button::mouseDrag (e);
}

void ChipButton::mouseUp (const juce::MouseEvent& e)
{
    if (rightPress)
    {
        rightPress = false;
        return;
    }
    juce::Button::mouseUp (e);
}
} // namespace ui_core
