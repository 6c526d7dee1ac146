/*
 * Fills the 480 by 320 window black and draws the processor's name in white, centred on one line.
 */
#include "plugin/PlaceholderEditor.h"

namespace plugin_core
{
PlaceholderEditor::PlaceholderEditor (juce::AudioProcessor& processor)
    : juce::AudioProcessorEditor (processor)
{
    setSize (480, 320);
}

void PlaceholderEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    g.setColour (juce::Colours::white);
    g.setFont (20.0f);
    g.drawFittedText (processor.getName(), getLocalBounds(), juce::Justification::centred, 1);
}
} // namespace plugin_core
