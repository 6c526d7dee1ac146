/*
 * Adds the library's extension to a name chosen for a save unless the name already ends with it.
 */
#include "services/presets/PresetFileName.h"

namespace Service
{
juce::File withPresetExtension (const juce::File& chosen, const juce::String& extension)
{
    const auto suffix = "." + extension;
    if (chosen.getFileName().endsWithIgnoreCase (suffix))
        return chosen;
    return chosen.getSiblingFile (chosen.getFileName() + suffix);
}
} // namespace Service
