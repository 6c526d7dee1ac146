#pragma once

#include "plugin/PluginAudioProcessor.h"

#include <cmath>

namespace test_support
{
// Sets a parameter of the processor's tree to a plain value, as a host would (normalised, notifying).
inline void setParameter (PluginAudioProcessor& processor, const juce::String& id, float plainValue)
{
    auto* parameter = processor.getParameterTree().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

// Runs double-precision blocks of a steady sine through the processor.
inline void runBlocks (PluginAudioProcessor& processor, int blocks, int numChannels = 2, int blockSize = 512)
{
    juce::AudioBuffer<double> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;
    for (int block = 0; block < blocks; ++block)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, 0.5 * std::sin (0.03 * (block * blockSize + i)));
        processor.processBlock (buffer, midi);
    }
}

// The channel layouts a host may run the processor in, for checks that must hold in each.
struct HostChannelLayout
{
    const char* name;
    juce::AudioChannelSet main;
    int bufferChannels;
};

inline const HostChannelLayout hostChannelLayouts[] = {
    { "mono", juce::AudioChannelSet::mono(), 1 },
    { "stereo", juce::AudioChannelSet::stereo(), 2 },
    // An eight-channel host buffer: the stereo main bus, then a stereo side-chain and more.
    { "eight-channel buffer", juce::AudioChannelSet::stereo(), 8 },
};

// The buses for the layout (a side-chain when the buffer has room for one); false when refused.
inline bool setHostChannelLayout (PluginAudioProcessor& processor, const HostChannelLayout& layout)
{
    juce::AudioProcessor::BusesLayout buses;
    buses.inputBuses.add (layout.main);
    buses.inputBuses.add (layout.bufferChannels > 2 ? juce::AudioChannelSet::stereo()
                                                    : juce::AudioChannelSet::disabled());
    buses.outputBuses.add (layout.main);
    return processor.setBusesLayout (buses);
}
} // namespace test_support
