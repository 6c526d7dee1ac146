#pragma once

#include "ui/kit/SliderTextEntry.h"
#include "ui/kit/styles/VerticalSliderStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace ui_core
{
// A lane fader: a vertical slider with its own drawing and its own relative drag, in which a
// press alone never moves the value and dragging by the track's height sweeps the whole range
// (a tenth of it with Ctrl).
class VerticalSlider : public juce::Slider
{
public:
    VerticalSlider();
    ~VerticalSlider() override;

    // Does nothing when the record equals the current one.
    void setStyle (const VerticalSliderStyle& newStyle);
    const VerticalSliderStyle& getStyle() const noexcept { return style; }

    // While set, the fill and the value line show `level` in place of the slider's value; the value
    // itself, its drag and its notifications are untouched.
    void setFillOverride (double level);
    void clearFillOverride();
    std::optional<double> getFillOverride() const noexcept { return fillOverride; }

    juce::Rectangle<float> getTrackArea() const noexcept { return trackArea; }

    // Opened by a double-click unless onDoubleClick is set; presses and drags are ignored while it is.
    SliderTextEntry textEntry { *this };

    // When set, a double-click calls this in place of opening the typed-value entry.
    std::function<void()> onDoubleClick;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void updateTrackArea();
    bool textEntryOpen() const;
    juce::Colour outlineColourForState() const;
    juce::Colour fillColourForState() const;

    VerticalSliderStyle style;
    std::optional<double> fillOverride;
    juce::Rectangle<float> trackArea;
    bool hovered = false;
    bool dragging = false;
    double valueAtPress = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VerticalSlider)
};

// A new fader with the given style applied.
std::unique_ptr<VerticalSlider> makeVerticalSlider (const VerticalSliderStyle& style);
} // namespace ui_core
