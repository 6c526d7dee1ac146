/*
 * Draws a thin centred bar that brightens while hovered and reports presses and vertical drags to
 * its owner through callbacks.
 */
#include "ui/curve_editor/ResizeHandle.h"

#include <cmath>

namespace transfer_function_editor
{
ResizeHandle::ResizeHandle()
{
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

void ResizeHandle::paint (juce::Graphics& g)
{
    // The bar is 15 % of the width and 2 pixels high, centred.
    const auto width = (float) getWidth() * 0.15f;
    const juce::Rectangle<float> bar ((float) getWidth() * 0.5f - width * 0.5f,
                                      (float) getHeight() * 0.5f - 1.0f, width, 2.0f);
    g.setColour (juce::Colours::white.withAlpha (isMouseOver() ? 0.4f : 0.15f));
    g.fillRoundedRectangle (bar, 1.0f);
}

void ResizeHandle::mouseEnter (const juce::MouseEvent&)
{
    repaint();
}

void ResizeHandle::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

void ResizeHandle::mouseDown (const juce::MouseEvent&)
{
    if (onDragStarted)
        onDragStarted();
}

void ResizeHandle::mouseDrag (const juce::MouseEvent& event)
{
    if (onDragged)
        onDragged ((int) std::lround (event.position.y - event.mouseDownPosition.y));
}
} // namespace transfer_function_editor
