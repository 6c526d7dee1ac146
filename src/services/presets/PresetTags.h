#pragma once

#include "services/presets/BrowserTagCount.h"
#include "services/presets/PresetType.h"

#include <juce_core/juce_core.h>

#include <vector>

// The fixed tag vocabulary the metadata editor offers, the tags the system derives for every
// browser item, how stored tag text becomes an item's tags, and how the tag filter groups tags.
namespace Service
{
// The 30 sound-character tags, followed for a full patch by the 11 patch tags.
juce::StringArray getPresetTagVocabulary (PresetType type);

// Local items: "KXD" plus the lane layout for a full patch ("Single" for one lane, else the mixer
// mode's name), "Single" for a transfer function, nothing for any other kind.
juce::StringArray localSystemTags (PresetType type, int numLanes, int mixerMode);

// Online items: "KXD" for a full patch, "Transfer Function" for a transfer function.
juce::StringArray onlineSystemTags (PresetType type);

// Split at commas, trimmed, empty pieces and exact repeats dropped, first appearance kept.
juce::StringArray parsePresetTagText (const juce::String& text);

enum class TagFilterGroup
{
    Hidden,        // kind markers the filter offers through its "Type" choices instead
    LaneConfig,    // "Lane Config"
    SoundCharacter // "Sound Character"
};

TagFilterGroup tagFilterGroupFor (const juce::String& tag);

struct TagFilterSection
{
    juce::String title;
    std::vector<BrowserTagCount> tags; // in the order of the counts
};

// "Lane Config" then "Sound Character", each holding its tags in the given order; sections without
// tags are left out.
std::vector<TagFilterSection> groupTagsForFilter (const std::vector<BrowserTagCount>& counts);
} // namespace Service
