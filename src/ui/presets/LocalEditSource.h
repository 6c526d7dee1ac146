#pragma once

#include "services/presets/PresetType.h"
#include "ui/presets/TagCheckboxSource.h"

namespace Gui
{
// The tag choice of the metadata edit pane: one untitled section holding the tag vocabulary of the
// preset's kind, followed by `keptTags`, the loaded preset's tags from outside that vocabulary (so
// they can be unticked and ticked again). Ticks compare exactly; a toggle appends a tag or removes
// every exact occurrence. The source holds references to the three arguments, which must outlive it.
TagCheckboxSource makeLocalEditSource (juce::StringArray& tags, const Service::PresetType& presetType,
                                       const juce::StringArray& keptTags);
} // namespace Gui
