#pragma once

#include "ui/kit/styles/SliderTextEntryStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ui_core
{
// Typing an exact value into one of the kit's sliders. The slider owns one entry and opens it on a
// double-click: a small editor centred over the slider, on a rounded backdrop that the slider
// paints last. Return or a loss of focus commits the number, snapped to the slider's interval and
// clamped to its range; Escape cancels.
//
// The owning slider calls tryStart from mouseDoubleClick, ignores presses while isActive(), calls
// updateBounds from resized and paintBackdrop at the end of paint.
class SliderTextEntry
{
public:
    explicit SliderTextEntry (juce::Slider& owner);
    ~SliderTextEntry();

    SliderTextEntry (const SliderTextEntry&) = delete;
    SliderTextEntry& operator= (const SliderTextEntry&) = delete;

    // Opens the entry holding the current value, fully selected; false when it is already open.
    bool tryStart();
    // Closes the entry; with commit the typed value is set on the slider, whose listeners hear of it
    // before this returns.
    void finish (bool commit);
    bool isActive() const noexcept { return active; }

    void updateBounds();
    void paintBackdrop (juce::Graphics& g) const;

    // The box the editor occupies: centred on the slider, at least 50 x 24, overhanging a smaller one.
    static juce::Rectangle<int> entryBox (int sliderWidth, int sliderHeight);

    // Views assign their themed style here before the entry opens.
    SliderTextEntryStyle style = defaultStyle();

private:
    static SliderTextEntryStyle defaultStyle();
    bool stepsAreWhole() const;
    juce::String currentValueText() const;
    double typedValue() const;

    juce::Slider& owner;
    std::unique_ptr<juce::TextEditor> editor;
    bool active = false;
};
} // namespace ui_core
