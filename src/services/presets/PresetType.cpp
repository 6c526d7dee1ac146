/*
 * Decides a file's preset kind from the end of its full path, compared without regard to case. For
 * example, "Lead.KXDPRESET" is a full patch.
 */
#include "services/presets/PresetType.h"

namespace Service
{
bool hasExtensionIgnoringCase (const juce::File& file, const juce::String& extension)
{
    return file.getFullPathName().endsWithIgnoreCase ("." + extension);
}

PresetType presetTypeForFile (const juce::File& file)
{
    if (hasExtensionIgnoringCase (file, "kxdpreset"))
        return PresetType::FullPatch;
    if (hasExtensionIgnoringCase (file, "tfunc"))
        return PresetType::TransferFunction;
    return PresetType::Unknown;
}
} // namespace Service
