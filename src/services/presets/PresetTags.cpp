/*
 * Provides the fixed tag lists, derives the system tags of local and online items, turns
 * comma-separated tag text into a tag list, and sorts tag counts into filter sections. The
 * vocabulary lists are built once as function-local statics and copied out on each call.
 * tagFilterGroupFor decides the section of every tag that groupTagsForFilter receives. It hides
 * the kind markers that localSystemTags and onlineSystemTags add, and it sends the three
 * mixer-mode names to "Lane Config".
 */
#include "services/presets/PresetTags.h"

namespace Service
{
namespace
{
// Built on first use and shared by every later call; callers get a copy through
// getPresetTagVocabulary, so appending to the result never changes this list.
const juce::StringArray& soundCharacterTags()
{
    static const juce::StringArray tags {
        "Clean Boost",  "Breakup",      "Overdrive", "Saturation",   "Distortion",     "Fuzz",
        "Crunch",       "Hard Clip",    "Soft Clip", "Grit",         "Crush",          "Wavefolding",
        "Asymmetrical", "Experimental", "Tube",      "Transformer",  "Diode",          "Transistor",
        "OpAmp",        "Tape",         "Rectifier", "Amp",          "Preamp",         "Pedal",
        "Polynomial",   "Waveshaper",   "Maths",     "Quantization", "Even Harmonics", "Odd Harmonics"
    };
    return tags;
}

const juce::StringArray& patchTags()
{
    static const juce::StringArray tags { "Compression",  "Envelope",   "LFO",        "Modulated",
                                          "Multicapture", "Normalized", "Hysteresis", "Single",
                                          "Scan",         "Blend",      "Series" };
    return tags;
}

// Mixer modes 0, 1 and 2 map to "Blend", "Scan" and "Series"; any other value gives an empty text,
// which callers skip.
juce::String mixerModeTag (int mixerMode)
{
    switch (mixerMode)
    {
        case 0:
            return "Blend";
        case 1:
            return "Scan";
        case 2:
            return "Series";
        default:
            return {};
    }
}
} // namespace

juce::StringArray getPresetTagVocabulary (PresetType type)
{
    // A copy of the static list, so adding the patch tags below leaves the shared list unchanged;
    // a transfer function or Unknown gets only the 30 sound-character tags.
    auto vocabulary = soundCharacterTags();
    if (type == PresetType::FullPatch)
        vocabulary.addArray (patchTags());
    return vocabulary;
}

// For example, a full patch with 3 lanes and mixer mode 1 gives {"KXD", "Scan"}. With 2 lanes and
// mixer mode 7 it gives only {"KXD"}, and with 0 or a negative lane count it also gives {"KXD"}
// alone.
juce::StringArray localSystemTags (PresetType type, int numLanes, int mixerMode)
{
    juce::StringArray tags;
    if (type == PresetType::FullPatch)
    {
        tags.add ("KXD");
        if (numLanes == 1)
            tags.add ("Single");
        else if (numLanes >= 2)
            if (const auto layout = mixerModeTag (mixerMode); layout.isNotEmpty())
                tags.add (layout);
    }
    else if (type == PresetType::TransferFunction)
    {
        tags.add ("Single");
    }
    return tags;
}

juce::StringArray onlineSystemTags (PresetType type)
{
    if (type == PresetType::FullPatch)
        return { "KXD" };
    if (type == PresetType::TransferFunction)
        return { "Transfer Function" };
    return {};
}

// Duplicates are compared case-sensitively. For example, " Fuzz, ,fuzz,Tube,Fuzz" gives {"Fuzz",
// "fuzz", "Tube"}.
juce::StringArray parsePresetTagText (const juce::String& text)
{
    juce::StringArray tags;
    juce::StringArray pieces;
    pieces.addTokens (text, ",", "");
    for (const auto& piece : pieces)
    {
        const auto tag = piece.trim();
        if (tag.isNotEmpty() && !tags.contains (tag, false))
            tags.add (tag);
    }
    return tags;
}

TagFilterGroup tagFilterGroupFor (const juce::String& tag)
{
    // The kind markers match in any case, but the lane names below match only in their exact
    // spelling, so "blend" falls through to Sound Character.
    if (tag.equalsIgnoreCase ("KXD") || tag.equalsIgnoreCase ("Single")
        || tag.equalsIgnoreCase ("Transfer Function"))
        return TagFilterGroup::Hidden;
    if (tag == "Blend" || tag == "Scan" || tag == "Series")
        return TagFilterGroup::LaneConfig;
    return TagFilterGroup::SoundCharacter;
}

std::vector<TagFilterSection> groupTagsForFilter (const std::vector<BrowserTagCount>& counts)
{
    TagFilterSection laneConfig { "Lane Config", {} };
    TagFilterSection soundCharacter { "Sound Character", {} };
    for (const auto& entry : counts)
    {
        switch (tagFilterGroupFor (entry.tag))
        {
            case TagFilterGroup::Hidden:
                break;
            case TagFilterGroup::LaneConfig:
                laneConfig.tags.push_back (entry);
                break;
            case TagFilterGroup::SoundCharacter:
                soundCharacter.tags.push_back (entry);
                break;
        }
    }

    std::vector<TagFilterSection> sections;
    // Pointers let both local sections be moved into the result in a fixed order, first Lane
    // Config and then Sound Character, without copying their tag vectors.
    for (auto* section : { &laneConfig, &soundCharacter })
        if (!section->tags.empty())
            sections.push_back (std::move (*section));
    return sections;
}
} // namespace Service
