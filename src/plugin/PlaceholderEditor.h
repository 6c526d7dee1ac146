#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace plugin_core
{
// The window a host shows until the full editor exists: the product name on a plain background.
class PlaceholderEditor : public juce::AudioProcessorEditor
{
public:
    explicit PlaceholderEditor (juce::AudioProcessor& processor);

    void paint (juce::Graphics& g) override;
};
} // namespace plugin_core
