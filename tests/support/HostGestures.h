#pragma once

#include "plugin/PluginAudioProcessor.h"

namespace test_support
{
// Counts the host gestures and the values a host sees for one parameter, through the processor's
// listener interface as a plug-in wrapper hears of them.
class HostGestures : public juce::AudioProcessorListener
{
public:
    HostGestures (PluginAudioProcessor& p, const char* parameterId)
        : processor (p)
        , index (p.getParameterTree().getParameter (parameterId)->getParameterIndex())
    {
        processor.addListener (this);
    }
    ~HostGestures() override { processor.removeListener (this); }

    HostGestures (const HostGestures&) = delete;
    HostGestures& operator= (const HostGestures&) = delete;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int i, float) override
    {
        changes += i == index;
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int i) override
    {
        begins += i == index;
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int i) override
    {
        ends += i == index;
    }

    int begins = 0, ends = 0, changes = 0;

private:
    PluginAudioProcessor& processor;
    int index;
};
} // namespace test_support
