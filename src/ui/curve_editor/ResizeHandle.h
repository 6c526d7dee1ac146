#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace transfer_function_editor
{
// The thin bar between the tool row and the curve display that the user drags to share the
// height between the lane mixer and the display. It reports the drag; its owner resizes.
class ResizeHandle : public juce::Component
{
public:
    ResizeHandle();

    std::function<void()> onDragStarted;
    // Pixels from the mouse-down point, positive downward.
    std::function<void (int)> onDragged;

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent& event) override;

private:
    JUCE_DECLARE_NON_COPYABLE (ResizeHandle)
};
} // namespace transfer_function_editor
