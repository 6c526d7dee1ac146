#pragma once

#include "ui/editor/panels/ParameterLink.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui_panels
{
// Binds a knob or number box to a host parameter both ways, as
// juce::SliderParameterAttachment does: the slider takes the parameter's range, text conversions
// and default, shows its value, sets it as the user moves it, and a drag reported to the slider's
// listeners is one host gesture. Changes made on other threads arrive through the ParameterLinkSet.
// Destroyed during a drag, it ends that drag's host gesture.
class SliderParameterLink : private juce::Slider::Listener
{
public:
    SliderParameterLink (juce::RangedAudioParameter& parameter, juce::Slider& slider, ParameterLinkSet& set);
    ~SliderParameterLink() override;

private:
    void show (float plainValue);

    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override { link.beginGesture(); }
    void sliderDragEnded (juce::Slider*) override { link.endGesture(); }

    juce::Slider& slider;
    ParameterLink link;
    bool showingParameter = false;

    JUCE_DECLARE_NON_COPYABLE (SliderParameterLink)
};
} // namespace ui_panels
