#include "plugin/PluginAudioProcessor.h"

// The framework's plug-in wrapper creates every instance through this function.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PluginAudioProcessor();
}
