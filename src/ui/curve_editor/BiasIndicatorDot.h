#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ui_core
{
// The marker of the DC bias on the curve display: a dot on the transfer curve at x = bias, or, over
// a hysteresis loop, a vertical bar spanning the loop at that x. It covers the whole display (its
// coordinates are the display's) but takes only presses near the marker, and only while interactive.
// The display places it on every paint and turns its gestures into bias changes.
class BiasIndicatorDot : public juce::Component
{
public:
    BiasIndicatorDot();

    std::function<void()> onDragStart;
    // The mouse position, in the display's coordinates.
    std::function<void (juce::Point<float>)> onDrag;
    std::function<void()> onDragEnd;
    std::function<void()> onDoubleClick;

    // Each repaints only when its value changed.
    void setCentre (juce::Point<float> newCentre);
    void setOpacity (float newOpacity);
    void setInteractive (bool shouldBeInteractive);
    void setRadii (float newRadius, float newHitRadius);
    void setBarWidths (float newBarWidth, float newBarHitWidth);
    void setColour (juce::Colour newColour);
    void setBarMode (bool shouldShowBar);
    // The bar's vertical extent before its minimum length is applied.
    void setBarRange (float top, float bottom);

    juce::Point<float> getCentre() const noexcept { return centre; }
    float getOpacity() const noexcept { return opacity; }
    bool isInteractive() const noexcept { return interactive; }
    bool isBarMode() const noexcept { return barMode; }
    bool isHovered() const noexcept { return hovered; }
    bool isPressed() const noexcept { return pressed; }
    // The bar as drawn and hit: at least 2 x radius long, centred on the given range.
    juce::Range<float> getBarExtent() const noexcept;

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

private:
    juce::Point<float> centre;
    juce::Colour colour = juce::Colours::white;
    float radius = 3.5f;
    float hitRadius = 7.0f;
    float barWidth = 2.5f;
    float barHitWidth = 10.0f;
    float barTop = 0.0f, barBottom = 0.0f;
    bool barMode = false;
    float opacity = 0.0f;
    bool interactive = false;
    bool hovered = false;
    bool pressed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BiasIndicatorDot)
};
} // namespace ui_core
