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
} // namespace test_support
