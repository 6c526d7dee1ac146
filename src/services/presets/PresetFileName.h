#pragma once

#include <juce_core/juce_core.h>

namespace Service
{
// The file a name chosen for a save is written to: the library's extension is added when the name
// does not already end with it (in any case), never put in place of the name's last dot, so that
// "Drive 1.5" is saved as "Drive 1.5.tfunc" and not over "Drive 1.tfunc".
juce::File withPresetExtension (const juce::File& chosen, const juce::String& extension);
} // namespace Service
