/*
 * Binds a slider to a parameter through one ParameterLink: the constructor gives the slider the
 * parameter's range, text conversions and default, then shows the current value. Slider changes
 * are sent to the host, and drag start and end open and close the host gesture. Values from the
 * parameter are written into the slider with showingParameter raised, so they are not sent back.
 */
#include "ui/editor/panels/SliderParameterLink.h"

namespace ui_panels
{
namespace
{
// The parameter's range over the slider's own start and end, which the slider may narrow.
juce::NormalisableRange<double> sliderRangeOf (const juce::RangedAudioParameter& parameter)
{
    auto range = parameter.getNormalisableRange();
    // Each call copies the parameter's range with the slider's current ends put in place of its
    // own, keeping the parameter's interval and skew.
    auto over = [range] (double start, double end) mutable
    {
        range.start = (float) start;
        range.end = (float) end;
        return range;
    };
    juce::NormalisableRange<double> result {
        (double) range.start, (double) range.end,
        [over] (double start, double end, double normalised) mutable
        { return (double) over (start, end).convertFrom0to1 ((float) normalised); },
        [over] (double start, double end, double value) mutable
        { return (double) over (start, end).convertTo0to1 ((float) value); },
        [over] (double start, double end, double value) mutable
        { return (double) over (start, end).snapToLegalValue ((float) value); }
    };
    // The callbacks alone leave these fields at their defaults, so the parameter's step and skew
    // are copied in.
    result.interval = range.interval;
    result.skew = range.skew;
    result.symmetricSkew = range.symmetricSkew;
    return result;
}
} // namespace

SliderParameterLink::SliderParameterLink (juce::RangedAudioParameter& parameter, juce::Slider& sliderToUse,
                                          ParameterLinkSet& set)
    : slider (sliderToUse)
    , link (
          parameter, [this] (float value) { show (value); }, set)
{
    slider.valueFromTextFunction = [&parameter] (const juce::String& text)
    { return (double) parameter.convertFrom0to1 (parameter.getValueForText (text)); };
    slider.textFromValueFunction = [&parameter] (double value)
    { return parameter.getText (parameter.convertTo0to1 ((float) value), 0); };
    // The default is stored normalised and is converted to plain units for the slider.
    slider.setDoubleClickReturnValue (true, parameter.convertFrom0to1 (parameter.getDefaultValue()));
    slider.setNormalisableRange (sliderRangeOf (parameter));

    link.sendInitialUpdate();
    slider.valueChanged();
    // The listener is added last, so nothing done during setup reaches the host.
    slider.addListener (this);
}

SliderParameterLink::~SliderParameterLink()
{
    slider.removeListener (this);
}

void SliderParameterLink::show (float plainValue)
{
    const juce::ScopedValueSetter<bool> showing (showingParameter, true);
    // A synchronous notification lets sliderValueChanged run while the flag is still up; an
    // asynchronous one would arrive after it is cleared and be sent to the host.
    slider.setValue (plainValue, juce::sendNotificationSync);
}

void SliderParameterLink::sliderValueChanged (juce::Slider*)
{
    if (!showingParameter)
        link.setValueAsPartOfGesture ((float) slider.getValue());
}
} // namespace ui_panels
