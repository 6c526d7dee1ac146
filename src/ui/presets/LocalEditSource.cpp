/*
 * Builds the tag source as four lambdas over the caller's lists: getSections rebuilds its one
 * section on every call, so it reflects the vocabulary and kept tags as they are then, while the
 * other three read and edit `tags` in place.
 */
#include "ui/presets/LocalEditSource.h"

#include "services/presets/PresetTags.h"

namespace Gui
{
TagCheckboxSource makeLocalEditSource (juce::StringArray& tags, const Service::PresetType& presetType,
                                       const juce::StringArray& keptTags)
{
    TagCheckboxSource source;
    source.getSections = [&presetType, &keptTags]
    {
        TagCheckboxSource::Section section;
        section.tags = Service::getPresetTagVocabulary (presetType);
        section.tags.addArray (keptTags);
        return std::vector<TagCheckboxSource::Section> { section };
    };
    source.isChecked = [&tags] (const juce::String& tag) { return tags.contains (tag); };
    source.toggle = [&tags] (const juce::String& tag)
    {
        if (tags.contains (tag))
            tags.removeString (tag);
        else
            tags.add (tag);
    };
    // The count is the list's size, so it counts entries rather than distinct tags.
    source.getCheckedCount = [&tags] { return tags.size(); };
    return source;
}
} // namespace Gui
