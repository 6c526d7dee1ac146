#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ui_core
{
// A depth relative to a fader's value, shown as a bar and a round thumb on a rail beside the
// fader and dragged by the thumb's absolute height. It only draws and reports: every model change
// is left to the owner's callbacks. The owner aligns `trackArea` with the fader's track.
class DepthThumb : public juce::Component
{
public:
    DepthThumb();
    ~DepthThumb() override;

    std::function<void (double)> onDepthChange;
    std::function<void()> onDragStart;
    std::function<void()> onDragEnd;
    std::function<void (bool)> onHoverChange;
    std::function<void (double)> onDoubleClickDepth;
    std::function<void()> onDoubleClick; // replaces onDoubleClickDepth when set

    // Appearance; the owner repaints after changing it.
    juce::Colour railColour;
    juce::Colour depthColour;
    double thumbDiameter = 9.0; // drawn at least 6
    double barWidth = 2.0;      // drawn at least 1
    double columnMargin = 2.5;  // read by the owner to size the thumb's column

    // Values; the owner repaints after changing them.
    double baseValue = 0.0;
    double rangeMin = 0.0;
    double rangeMax = 1.0;
    juce::Rectangle<float> trackArea;
    bool showAtZero = false; // show the thumb at depth 0 too

    // Limits to [-1, 1] (NaN is ignored); repaints when it changed, calls back nothing.
    void setDepth (double newDepth);
    double getDepth() const noexcept { return depth; }

    // Hiding the thumb while it is hovered reports the hover ending.
    void setThumbVisible (bool shouldBeVisible);
    bool isThumbVisible() const noexcept { return thumbVisible; }

    bool isHovered() const noexcept { return hovered; }
    bool isDragging() const noexcept { return dragging; }

    juce::Rectangle<float> thumbBounds() const;
    bool hitThumb (juce::Point<float> position) const;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    double thumbSize() const;
    float trackYOf (double value) const;
    bool updateHover (juce::Point<float> position);

    double depth = 0.0;
    bool thumbVisible = false;
    bool hovered = false;
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DepthThumb)
};
} // namespace ui_core
